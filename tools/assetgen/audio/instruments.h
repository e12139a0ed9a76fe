#pragma once
// The instruments: each renders one note, from its onset to the end of its natural ring, as mono samples.
#include <vector>

#include "tools/assetgen/audio/dsp.h"

namespace assetgen::audio {

// A plucked string by the delay-line method: koto (bright nail), shamisen (plectrum snap, buzzing bridge).
struct PluckStyle {
  double brightness = 0.6;  // 0 dull .. 1 bright excitation
  double decay = 2.0;       // seconds to -60 dB at the fundamental
  double position = 0.18;   // where along the string it is plucked, 0..0.5
  double buzz = 0.0;        // bridge buzz (the shamisen's sawari)
  double snap = 0.0;        // plectrum striking the skin
};
Mono pluck(Rng& rng, double hz, double seconds, const PluckStyle& style);
PluckStyle koto();
PluckStyle shamisen();

// An end-blown bamboo flute: a nearly pure tone, breath noise around it and a slow vibrato.
struct FluteStyle {
  double breath = 0.25;   // noise against tone
  double vibrato = 0.006; // depth as a frequency ratio
  double attack = 0.09;
  double release = 0.18;
  double slide = 0.0;     // semitones below the note at the onset, bent up
};
Mono flute(Rng& rng, double hz, double seconds, const FluteStyle& style);

// A barrel drum struck with sticks. `hardness` 0..1 brightens the attack.
Mono taiko(Rng& rng, double hz, double seconds, double hardness);
// A stick on the drum's rim or two wooden clappers: a short dry knock.
Mono woodKnock(Rng& rng, double hz, double seconds);
// A small hand drum's pop (shoulder drum).
Mono handDrum(Rng& rng, double hz, double seconds);

// Struck metal as a sum of decaying, slightly beating partials.
struct BellStyle {
  std::vector<double> ratios;  // partial frequencies over the nominal
  std::vector<double> amps;
  std::vector<double> decays;  // as fractions of `decay`
  double decay = 2.0;          // seconds to -60 dB of the longest partial
  double beat = 0.6;           // Hz between the two halves of each partial
  double strike = 0.2;         // the knock of the striker
};
Mono bell(Rng& rng, double hz, double seconds, const BellStyle& style);
BellStyle smallBell();   // a bowl bell or a chime
BellStyle templeBell();  // a big bronze bell: hum, prime, tierce, long beating tail
BellStyle coinBell();    // a bright, short metallic chime
BellStyle anvilBell();   // struck steel

// A gong whose upper partials bloom after the strike.
Mono gong(Rng& rng, double hz, double seconds);

// Air rushing past: noise through a band-pass swept from `fromHz` to `toHz`, loudest at `peakAt` (0..1).
Mono whoosh(Rng& rng, double seconds, double fromHz, double toHz, double q, double peakAt);

// Low rumble: filtered noise with a slow random swell.
Mono rumble(Rng& rng, double seconds, double cutoffHz);

// A shouted word from glottal pulses through moving formants. Each segment is a vowel or consonant.
struct VoiceSegment {
  double seconds;
  double f1, f2, f3;   // formant frequencies at the segment's end (moves from the previous one)
  double voice;        // voicing level at the end
  double noise;        // aspiration or frication level at the end
  double noiseHz;      // centre of the frication band
  double pitch;        // fundamental at the end
};
Mono voice(Rng& rng, const std::vector<VoiceSegment>& segments);

}  // namespace assetgen::audio
