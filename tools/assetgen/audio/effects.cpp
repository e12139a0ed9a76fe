#include "tools/assetgen/audio/effects.h"

#include <array>
#include <cmath>

#include "tools/assetgen/audio/instruments.h"
#include "tools/assetgen/audio/music.h"

namespace assetgen::audio::effects {
namespace {

Audio monoOf(Mono m, double peakDb, double fadeInMs = 1, double fadeOutMs = 30) {
  fadeEdges(m, fadeInMs, fadeOutMs);
  normalise(m, peakDb);
  Audio a;
  a.channels = 1;
  a.l = std::move(m);
  return a;
}

void roomOn(Mono& m, double room, double damping, double wet) {
  Mono out = m;
  Reverb rev(room, damping);
  rev.processMono(m, out, wet);
  m = std::move(out);
}

std::ptrdiff_t at(double seconds) { return static_cast<std::ptrdiff_t>(samplesOf(seconds)); }

// The shields' shimmer: tones detuned around one pitch curve, each with its weight and starting phase,
// summed and scaled by level(t), under a tremolo.
template <std::size_t N, class Pitch, class Level>
void addShimmer(Mono& m, std::size_t n, std::array<double, N> phase, const std::array<double, N>& detune,
                const std::array<double, N>& weight, Pitch pitch, Level level, double tremoloDepth,
                double tremoloHz) {
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double f = pitch(t);
    double s = 0;
    for (std::size_t k = 0; k < N; ++k) {
      phase[k] += f * detune[k] / kRate;
      s += std::sin(kTwoPi * phase[k]) * weight[k];
    }
    m[i] += static_cast<float>(level(t) * s * (1 + tremoloDepth * std::sin(kTwoPi * tremoloHz * t)));
  }
}

// The yo mode on D, for bright chimes.
const Scale kChimes{74, kYoScale};

}  // namespace

Audio button() {
  Rng rng(seedOf("GameButtons"));
  Mono m(samplesOf(0.09), 0.f);
  addAt(m, woodKnock(rng, 1850, 0.09), 0, 1.0);
  addAt(m, woodKnock(rng, 3900, 0.03), 0, 0.25);
  return monoOf(std::move(m), -6, 0.3, 10);
}

Audio jump() {
  Rng rng(seedOf("Kirvo_Jump"));
  Mono m(samplesOf(0.42), 0.f);
  addAt(m, whoosh(rng, 0.38, 320, 2400, 1.6, 0.35), 0, 1.0);
  addAt(m, whoosh(rng, 0.22, 900, 3800, 2.5, 0.3), at(0.03), 0.35);  // cloth flutter on top
  return monoOf(std::move(m), -4, 2, 40);
}

Audio somersault() {
  Rng rng(seedOf("Kirvo_Somersault"));
  Mono m(samplesOf(0.7), 0.f);
  addAt(m, whoosh(rng, 0.32, 380, 2000, 1.8, 0.45), 0, 1.0);
  addAt(m, whoosh(rng, 0.34, 2100, 420, 1.8, 0.5), at(0.24), 0.95);  // the body turning over
  addAt(m, whoosh(rng, 0.2, 700, 1600, 2.2, 0.5), at(0.46), 0.3);
  return monoOf(std::move(m), -4, 2, 40);
}

Audio countdown321() {
  Rng rng(seedOf("Start_321_Ajime"));
  // Lined up with the digits as the run shows them: the sound starts a little after "3" appears and the
  // later digits change every 20 countdown steps (two frames each).
  const double hits[] = {0.0, 0.867, 2.2};
  const double pitch[] = {92, 110, 131};     // each count a step higher
  const double rim[] = {760, 900, 1070};
  const double go = 3.533;
  Mono m(samplesOf(go + 1.9), 0.f);
  for (int i = 0; i < 3; ++i) {
    addAt(m, taiko(rng, pitch[i], 1.1, 0.65), at(hits[i]), 1.0);
    addAt(m, woodKnock(rng, rim[i], 0.08), at(hits[i]), 0.35);
  }
  addAt(m, taiko(rng, 68, 1.8, 0.95), at(go), 1.25);
  addAt(m, taiko(rng, 150, 0.8, 0.9), at(go + 0.004), 0.5);
  addAt(m, gong(rng, 190, 1.9), at(go), 0.12);
  // "Ha-ji-me!": h, a, stop, dj, i, m, e, fading breath.
  const std::vector<VoiceSegment> word = {
      {0.06, 750, 1200, 2500, 0.0, 0.9, 0, 205},  {0.14, 820, 1260, 2600, 1.0, 0.12, 0, 238},
      {0.03, 320, 2000, 2800, 0.15, 0.0, 0, 232}, {0.06, 280, 2250, 3000, 0.45, 0.55, 3600, 232},
      {0.09, 290, 2300, 3000, 1.0, 0.05, 0, 240}, {0.07, 260, 1100, 2400, 0.35, 0.0, 0, 228},
      {0.26, 470, 1850, 2550, 1.0, 0.06, 0, 205}, {0.1, 470, 1850, 2550, 0.0, 0.12, 0, 170}};
  Mono shout = voice(rng, word);
  softClip(shout, 2.0);  // a shout is pushed, not sung
  normalise(shout, 0);
  addAt(m, shout, at(go + 0.02), 1.3);
  roomOn(m, 0.55, 0.4, 0.35);
  return monoOf(std::move(m), -1, 1, 200);
}

Audio shieldUp() {
  Rng rng(seedOf("Power_Mitsutama_ActivatePower"));
  Mono m(samplesOf(1.5), 0.f);
  addAt(m, whoosh(rng, 0.9, 250, 5200, 1.2, 0.8), 0, 0.6);
  // A quick run of chimes climbing the mode.
  for (int i = 0; i < 11; ++i) {
    const double t = 0.06 * i * (1 - 0.02 * i);
    addAt(m, bell(rng, kChimes.hz(i - 3), 0.9, smallBell()), at(t), 0.35 + 0.03 * i);
  }
  // A shimmering swell: a cluster of detuned tones gliding up an octave.
  addShimmer<4>(
      m, samplesOf(1.2), {0, 0.25, 0.5, 0.75}, {0.994, 1.0, 1.006, 2.003}, {1.0, 1.0, 1.0, 0.3},
      [](double t) { return 440 * std::pow(2.0, std::min(t / 0.8, 1.0)); },
      [](double t) {
        const double env = std::sin(kPi * t / 1.2);
        return 0.12 * env * env;
      },
      0.3, 11);
  roomOn(m, 0.6, 0.3, 0.5);
  return monoOf(std::move(m), -3, 2, 200);
}

Audio shieldDown() {
  Rng rng(seedOf("Power_Mitsutama_DeactivatePower"));
  Mono m(samplesOf(1.3), 0.f);
  addAt(m, whoosh(rng, 0.8, 4500, 300, 1.2, 0.2), 0, 0.55);
  for (int i = 0; i < 9; ++i) {
    const double t = 0.07 * i;
    addAt(m, bell(rng, kChimes.hz(8 - i), 0.7, smallBell()), at(t), 0.45 - 0.035 * i);
  }
  addShimmer<3>(
      m, samplesOf(1.0), {0, 0.3, 0.6}, {0.993, 1.0, 1.007}, {1.0, 1.0, 1.0},
      [](double t) { return 880 * std::pow(2.0, -std::min(t / 0.9, 1.0) * 1.5); },
      [](double t) { return 0.15 * (std::exp(-t / 0.35) * std::min(1.0, t / 0.02)); }, 0.4, 9);
  roomOn(m, 0.6, 0.3, 0.45);
  return monoOf(std::move(m), -3, 2, 200);
}

Audio katana() {
  Rng rng(seedOf("Katana_extract_and_hit"));
  Mono m(samplesOf(1.6), 0.f);
  // The draw: steel sliding out of the scabbard, noise through the blade's resonances, growing.
  {
    const double modes[] = {2750, 4120, 5630, 7310};
    Biquad res[4];
    for (int k = 0; k < 4; ++k) res[k].set(Biquad::Type::BandPass, modes[k], 25);
    const std::size_t n = samplesOf(0.34);
    for (std::size_t i = 0; i < n; ++i) {
      const double u = static_cast<double>(i) / n;
      const auto x = static_cast<float>(rng.bipolar());
      double s = 0;
      for (auto& r : res) s += r.process(x);
      m[i] += static_cast<float>(2.2 * s * u * u * (0.7 + 0.3 * std::sin(kTwoPi * 31 * u)));
    }
  }
  // The blade leaves the mouth of the scabbard with a ring.
  addAt(m, bell(rng, 2230, 1.1, anvilBell()), at(0.33), 0.35);
  // The swing and the strike.
  addAt(m, whoosh(rng, 0.2, 2600, 600, 2.4, 0.6), at(0.38), 0.8);
  BellStyle clash = anvilBell();
  clash.decay = 0.9;
  addAt(m, bell(rng, 1480, 1.0, clash), at(0.56), 0.75);
  addAt(m, taiko(rng, 95, 0.3, 1.0), at(0.56), 0.5);
  roomOn(m, 0.4, 0.5, 0.25);
  return monoOf(std::move(m), -2, 2, 150);
}

Audio bankItemSelected() {
  Rng rng(seedOf("Bank_ItemSelected"));
  Mono m(samplesOf(1.8), 0.f);
  // A pour of coins that thickens, then a bright chord of chimes.
  double t = 0;
  for (int i = 0; i < 16; ++i) {
    addAt(m, bell(rng, rng.range(2300, 4600), 0.5, coinBell()), at(t), rng.range(0.25, 0.45));
    t += 0.07 * (1 - 0.04 * i) * rng.range(0.7, 1.2);
  }
  for (int i = 0; i < 4; ++i) addAt(m, bell(rng, kChimes.hz(5 + 2 * i), 1.0, smallBell()), at(0.72 + 0.05 * i), 0.55);
  roomOn(m, 0.5, 0.4, 0.3);
  return monoOf(std::move(m), -3, 1, 150);
}

Audio templeItemSelected() {
  Rng rng(seedOf("Temple_ItemSelected"));
  Mono m(samplesOf(2.6), 0.f);
  BellStyle bowl = smallBell();
  bowl.decay = 3.5;
  bowl.beat = 1.6;
  addAt(m, bell(rng, 620, 2.6, bowl), 0, 1.0);
  addAt(m, bell(rng, 1860, 1.2, smallBell()), at(0.12), 0.25);
  roomOn(m, 0.7, 0.3, 0.4);
  return monoOf(std::move(m), -3, 1, 300);
}

Audio blacksmithItemSelected() {
  Rng rng(seedOf("Blacksmith_ItemSelected"));
  Mono m(samplesOf(1.3), 0.f);
  addAt(m, bell(rng, 1240, 1.2, anvilBell()), 0, 1.0);
  addAt(m, bell(rng, 1240 * 1.06, 1.0, anvilBell()), at(0.21), 0.6);
  addAt(m, taiko(rng, 140, 0.2, 1.0), 0, 0.3);
  roomOn(m, 0.4, 0.5, 0.25);
  return monoOf(std::move(m), -3, 1, 150);
}

Audio achievement() {
  Rng rng(seedOf("Achievement_Notification"));
  Mono m(samplesOf(1.8), 0.f);
  const int run[] = {5, 6, 7, 8, 10};
  for (int i = 0; i < 5; ++i) addAt(m, pluck(rng, kChimes.hz(run[i] - 5), 1.2, koto()), at(0.075 * i), 0.8);
  addAt(m, bell(rng, kChimes.hz(10), 1.4, smallBell()), at(0.38), 0.6);
  addAt(m, bell(rng, kChimes.hz(12), 1.2, smallBell()), at(0.38), 0.35);
  roomOn(m, 0.55, 0.35, 0.35);
  return monoOf(std::move(m), -3, 1, 200);
}

Audio funeralBells() {
  Rng rng(seedOf("GameOver_FuneralBells_Sound"));
  Mono m(samplesOf(6.5), 0.f);
  const double tolls[] = {0.0, 1.8, 3.6};
  for (double t : tolls) addAt(m, bell(rng, 110, 6.5 - t, templeBell()), at(t), 1.0);
  roomOn(m, 0.8, 0.4, 0.35);
  return monoOf(std::move(m), -2, 1, 1500);
}

Audio fallingRocks() {
  Rng rng(seedOf("Level3_FallingRocks"));
  Mono m(samplesOf(3.0), 0.f);
  Mono r = rumble(rng, 3.0, 170);
  for (std::size_t i = 0; i < r.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    r[i] *= static_cast<float>(std::min(1.0, t / 0.25) * std::exp(-std::max(0.0, t - 1.2) / 0.7));
  }
  normalise(r, 0);
  addAt(m, r, 0, 0.7);
  for (int i = 0; i < 14; ++i) {
    const double t = rng.range(0.05, 2.0) * (i < 4 ? 0.4 : 1.0);
    addAt(m, taiko(rng, rng.range(55, 120), 0.35, 1.0), at(t), rng.range(0.3, 0.7));
    addAt(m, woodKnock(rng, rng.range(280, 620), 0.06), at(t + 0.01), rng.range(0.1, 0.3));
  }
  roomOn(m, 0.5, 0.6, 0.25);
  return monoOf(std::move(m), -2, 20, 500);
}

Audio koban() {
  Rng rng(seedOf("ItemCollected_Koban"));
  Mono m(samplesOf(0.65), 0.f);
  addAt(m, bell(rng, 1976, 0.5, coinBell()), 0, 0.8);   // B6
  addAt(m, bell(rng, 2637, 0.58, coinBell()), at(0.07), 1.0);  // E7
  return monoOf(std::move(m), -5, 0.5, 80);
}

Audio weaponPickUp() {
  Rng rng(seedOf("ItemCollected_Weapon"));
  Mono m(samplesOf(0.5), 0.f);
  BellStyle clink = anvilBell();
  clink.decay = 0.35;
  addAt(m, bell(rng, 2800, 0.4, clink), 0, 1.0);
  addAt(m, bell(rng, 3420, 0.42, clink), at(0.065), 0.7);
  return monoOf(std::move(m), -4, 0.5, 80);
}

Audio hornetBuzz() {
  // Everything periodic in the loop's length: whole wing-beat cycles, whole wobble cycles, and filters and
  // noise run over three turns of one periodic input, of which the last, settled one is kept.
  const std::size_t n = samplesOf(kBuzzSeconds);
  const double beat = 125.0;  // 100 whole cycles in the loop
  Rng rng(seedOf("Enemies_Osuzumebachi_buzz"));
  Mono noise(n);
  for (auto& s : noise) s = static_cast<float>(rng.bipolar());
  Mono raw(3 * n, 0.f);
  double phase = 0;
  for (std::size_t i = 0; i < 3 * n; ++i) {
    const double u = static_cast<double>(i % n) / static_cast<double>(n);
    // The wobble integrates to zero over the loop, so the phase returns exactly.
    const double f = beat * (1 + 0.05 * std::sin(kTwoPi * 2 * u) + 0.02 * std::sin(kTwoPi * 5 * u));
    phase += f / kRate;
    phase -= std::floor(phase);
    double saw = 0;
    for (int h = 1; h <= 40; ++h) saw += std::sin(kTwoPi * h * phase) / h;
    const double swell = 1 + 0.25 * std::sin(kTwoPi * u) + 0.1 * std::sin(kTwoPi * 4 * u);
    raw[i] = static_cast<float>(swell * (saw + 0.5 * noise[i % n] * (0.5 + 0.5 * std::sin(kTwoPi * phase))));
  }
  Biquad body(Biquad::Type::Peak, 420, 1.2, 9), wings(Biquad::Type::Peak, 1300, 2, 6), top(Biquad::Type::LowPass, 4200, 0.7);
  Mono out(n);
  for (std::size_t i = 0; i < 3 * n; ++i) {
    const float y = top.process(wings.process(body.process(raw[i])));
    if (i >= 2 * n) out[i - 2 * n] = y;
  }
  normalise(out, -4);
  Audio a;
  a.channels = 1;
  a.l = std::move(out);
  return a;
}

Audio hornetDie() {
  Rng rng(seedOf("Enemies_Osuzumebachi_die"));
  Mono m(samplesOf(0.55), 0.f);
  // The buzz collapsing.
  const std::size_t n = samplesOf(0.32);
  double phase = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    phase += 125 * std::pow(0.3, t / 0.32) / kRate;
    double saw = 0;
    for (int h = 1; h <= 24; ++h) saw += std::sin(kTwoPi * h * phase) / h;
    m[i] += static_cast<float>(0.35 * saw * (1 - t / 0.32));
  }
  // The squish: a wet, falling band of noise and a soft splat.
  addAt(m, whoosh(rng, 0.28, 1900, 280, 4.0, 0.15), at(0.04), 1.0);
  addAt(m, handDrum(rng, 85, 0.25), at(0.05), 0.6);
  return monoOf(std::move(m), -3, 1, 60);
}

}  // namespace assetgen::audio::effects
