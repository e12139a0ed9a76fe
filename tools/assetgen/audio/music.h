#pragma once
// A small sequencer for seamless music loops. Notes are added into a circular buffer exactly one loop long,
// so a note still ringing at the loop's end carries on at its start, as it does when the track repeats;
// the reverb runs over two turns of the loop and keeps the second, so its tail wraps as well.
#include <array>
#include <functional>
#include <map>
#include <string>

#include "tools/assetgen/audio/dsp.h"
#include "tools/assetgen/audio/wav.h"

namespace assetgen::audio {

// A five-note mode; degree 0 is the root, 5 the root an octave up, -1 the top note an octave down.
struct Scale {
  int root;                 // MIDI note of degree 0
  std::array<int, 5> steps; // semitones above the root
  double midi(int degree) const;
  double hz(int degree) const { return midiHz(midi(degree)); }
};
inline constexpr std::array<int, 5> kInScale = {0, 1, 5, 7, 8};     // miyako-bushi: dark, plaintive
inline constexpr std::array<int, 5> kYoScale = {0, 2, 5, 7, 9};     // open, folk-like
inline constexpr std::array<int, 5> kMinyoScale = {0, 3, 5, 7, 10}; // earthy, for driving tunes

// Renders one note: (random source, frequency, seconds held) -> samples from the onset.
using Voice = std::function<Mono(Rng&, double hz, double seconds)>;
// Renders one drum stroke at an accent level 0..1.
using Stroke = std::function<Mono(Rng&, double accent)>;

struct Placement {
  double gain = 1.0;
  double pan = 0.0;   // -1 .. 1
  double send = 0.2;  // share into the reverb
};

class Loop {
 public:
  static constexpr double kPrerollSeconds = 0.025;

  // Whole bars; the beat is rounded to whole samples so that every bar has the same length.
  Loop(std::uint64_t seed, double bpm, int beatsPerBar, int bars);

  std::size_t length() const { return length_; }
  double beatSamples() const { return beat_; }
  int beats() const { return beats_; }
  Rng& rng() { return rng_; }

  // Adds a rendered sound starting at `beat` (any value: it wraps around the loop).
  void add(const Mono& sound, double beat, const Placement& p);

  // A melody from text: tokens "degree[:units]" or "r[:units]" (a rest), one unit = `unitBeats`.
  // `legato` is how much of its slot each note is held (1 = the whole slot). Returns the beat after it.
  double melody(const Voice& voice, const Scale& scale, const char* text, double startBeat, double unitBeats,
                const Placement& p, double legato = 1.0, int transpose = 0);
  // A drum line: 'X' accent, 'x' normal, 'o' soft, '.' silence, '|' and ' ' ignored; one char = `stepBeats`.
  // Strokes are rendered in a few variants per accent and reused (by `name`), as a player's strokes are alike.
  double drums(const std::string& name, const Stroke& stroke, const char* pattern, double startBeat,
               double stepBeats, const Placement& p);

  // Mixes dry and reverb, brings the peak to `peakDb`; the result loops seamlessly.
  Audio finish(double room, double damping, double wet, double peakDb);

 private:
  Rng rng_;
  double beat_;
  int beats_;
  std::size_t length_;
  Stereo dry_, send_;
  std::map<std::pair<std::string, int>, std::vector<Mono>> strokeCache_;
};

}  // namespace assetgen::audio
