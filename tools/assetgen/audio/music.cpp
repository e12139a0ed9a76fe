/*
 * Places rendered sounds in two buffers of one loop's length, one dry and one feeding the reverb,
 * then mixes them into a stereo loop. melody and drums turn text into beat positions and hand each
 * sound to add, which fills both buffers. Voices, strokes, jitter and gain changes draw from one
 * shared generator, so the order of calls shapes the result. finish reads the buffers as they
 * stand, so it belongs after the last sound.
 */
#include "tools/assetgen/audio/music.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace assetgen::audio {

double Scale::midi(int degree) const {
  // Division rounded down, so that idx stays within 0..4 below the root too: degree -1 gives
  // octave -1 and idx 4, degree -5 gives octave -1 and idx 0. Plain integer division would give
  // idx -1 for degree -1.
  const int oct = degree >= 0 ? degree / 5 : -((-degree + 4) / 5);
  const int idx = degree - oct * 5;
  return root + 12 * oct + steps[static_cast<std::size_t>(idx)];
}

Loop::Loop(std::uint64_t seed, double bpm, int beatsPerBar, int bars)
    : rng_(seed), beat_(std::round(kRate * 60.0 / bpm)), beats_(beatsPerBar * bars) {
  // beat_ is already a whole number, so the cast drops nothing and the last beat ends exactly at
  // the end of the buffer.
  length_ = static_cast<std::size_t>(beat_) * static_cast<std::size_t>(beats_);
  dry_.resize(length_);
  send_.resize(length_);
}

void Loop::add(const Mono& sound, double beat, const Placement& p) {
  // Signed, since jitter can put a note at beat 0 slightly before the loop's start.
  const auto at = static_cast<std::ptrdiff_t>(std::llround(beat * beat_));
  addPanned(dry_, sound, at, p.gain, p.pan, true);
  // The send is scaled by the gain as well, so a quieter note keeps the same balance of dry sound
  // and reverb.
  if (p.send > 0) addPanned(send_, sound, at, p.gain * p.send, p.pan, true);
}

double Loop::melody(const Voice& voice, const Scale& scale, const char* text, double startBeat, double unitBeats,
                    const Placement& p, double legato, int transpose) {
  double beat = startBeat;
  const char* c = text;
  while (*c) {
    while (*c == ' ' || *c == '|') ++c;
    if (!*c) break;
    bool rest = false;
    int degree = 0;
    if (*c == 'r') {
      rest = true;
      ++c;
    } else {
      char* end = nullptr;
      degree = static_cast<int>(std::strtol(c, &end, 10));
      // strtol stops after the digits, which leaves c on the colon or on the separator.
      c = end;
    }
    double units = 1;
    if (*c == ':') {
      char* end = nullptr;
      units = std::strtod(c + 1, &end);
      c = end;
    }
    const double len = units * unitBeats;
    if (!rest) {
      // A player is never exactly on the grid nor exactly even.
      const double jitter = rng_.range(-0.004, 0.004) * kRate / beat_;
      Placement q = p;
      q.gain *= rng_.range(0.9, 1.05);
      // From beats to seconds: at 60 bpm a two-beat note with legato 0.95 is held for 1.9 s.
      const double held = len * legato * beat_ / kRate;
      add(voice(rng_, scale.hz(degree + transpose), held), beat + jitter, q);
    }
    // Advances by the exact length without the jitter, so timing errors do not add up along the
    // line.
    beat += len;
  }
  return beat;
}

double Loop::drums(const std::string& name, const Stroke& stroke, const char* pattern, double startBeat,
                   double stepBeats, const Placement& p) {
  double beat = startBeat;
  for (const char* c = pattern; *c; ++c) {
    int level = -1;
    switch (*c) {
      case 'X': level = 2; break;
      case 'x': level = 1; break;
      case 'o': level = 0; break;
      case '.': break;
      // Continues the outer loop and so skips the step at its end: a separator takes no time.
      default: continue;  // separators
    }
    if (level >= 0) {
      // Rendered at the first use of a name and level. Later calls with that name reuse the sounds
      // whatever stroke they pass, so one name must stand for one stroke within a loop.
      auto& variants = strokeCache_[{name, level}];
      if (variants.empty()) {
        static constexpr double accents[] = {0.35, 0.7, 1.0};
        for (int v = 0; v < 4; ++v) variants.push_back(stroke(rng_, accents[level]));
      }
      static constexpr double gains[] = {0.4, 0.72, 1.0};
      Placement q = p;
      q.gain *= gains[level] * rng_.range(0.92, 1.04);
      const double jitter = rng_.range(-0.003, 0.003) * kRate / beat_;
      add(variants[static_cast<std::size_t>(rng_.below(4))], beat + jitter, q);
    }
    beat += stepBeats;
  }
  return beat;
}

Audio Loop::finish(double room, double damping, double wet, double peakDb) {
  // Two turns of the send through the room; the second turn already carries the tail of the first.
  Stereo twice;
  twice.resize(2 * length_);
  for (std::size_t i = 0; i < 2 * length_; ++i) {
    twice.l[i] = send_.l[i % length_];
    twice.r[i] = send_.r[i % length_];
  }
  Stereo wetOut;
  wetOut.resize(2 * length_);
  Reverb rev(room, damping);
  rev.process(twice, wetOut, wet);
  Stereo mix = dry_;
  for (std::size_t i = 0; i < length_; ++i) {
    mix.l[i] += wetOut.l[length_ + i];
    mix.r[i] += wetOut.r[length_ + i];
  }
  // A gentle saturation tames the drum peaks so that the rest can sit louder.
  normalise(mix, 0);
  // With the peak brought to 0 dB first, the drive acts alike on loud and quiet mixes. Saturation
  // shifts the peak, hence the second normalise.
  softClip(mix.l, 1.2);
  softClip(mix.r, 1.2);
  normalise(mix, peakDb);
  // The file starts a moment before the downbeat, between two grid steps: the seam then falls where no
  // note starts, and a cold start hears the downbeat at once.
  const std::size_t pre = samplesOf(kPrerollSeconds);
  Audio a;
  a.channels = 2;
  a.l.resize(length_);
  a.r.resize(length_);
  for (std::size_t i = 0; i < length_; ++i) {
    // length_ is added before pre is taken off to keep the unsigned value from wrapping below
    // zero. Output sample 0 comes from length_ - pre, and the downbeat lands at sample pre.
    const std::size_t from = (i + length_ - pre) % length_;
    a.l[i] = mix.l[from];
    a.r[i] = mix.r[from];
  }
  return a;
}

}  // namespace assetgen::audio
