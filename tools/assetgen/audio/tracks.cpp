/*
 * Composes each track in the same way: a Loop gets its seed from a fixed string, parts are added
 * as text patterns or single sounds, and finish mixes them. The small functions at the top fit
 * instruments to the Voice and Stroke signatures, while perBar and repeat stretch short patterns
 * to full length. The parts draw on the loop's one random source in turn, so adding or moving a
 * part alters the random details of those after it. A part's steps must add up to the bars it is
 * meant to fill, because anything beyond the end wraps onto the start.
 */
#include "tools/assetgen/audio/tracks.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/assetgen/audio/instruments.h"
#include "tools/assetgen/audio/music.h"

namespace assetgen::audio::tracks {
namespace {

// The last `fade` seconds die away, as a player's hand damps the string.
Mono damped(Mono m, double fade) {
  // Limited to the sound's own length, so a sound shorter than the fade fades as a whole and an
  // empty one passes through.
  const std::size_t f = std::min(m.size(), samplesOf(fade));
  for (std::size_t i = 0; i < f; ++i) {
    // u runs from 0 towards 1 and the gain is (1 - u) squared: halfway through the fade a quarter
    // of the level is left.
    const double u = static_cast<double>(i) / static_cast<double>(f);
    m[m.size() - f + i] *= static_cast<float>(std::pow(1 - u, 2));
  }
  return m;
}

// Asks for one second of ringing beyond the held time, up to 3 s in all: held 0.5 gives 1.5 s,
// held 4 gives 3 s.
Mono kotoNote(Rng& r, double hz, double held) { return damped(pluck(r, hz, std::min(held + 1.0, 3.0), koto()), 0.4); }
Mono shamisenNote(Rng& r, double hz, double held) {
  return damped(pluck(r, hz, std::min(held + 0.25, 1.2), shamisen()), 0.12);
}
// Asks for 0.35 s beyond the held time and fades the last 0.3 s, so the fade begins only after the
// note's slot is over.
Mono bassNote(Rng& r, double hz, double held) {
  PluckStyle s = koto();
  s.brightness = 0.4;
  s.decay = 1.8;
  s.position = 0.22;
  return damped(pluck(r, hz, held + 0.35, s), 0.3);
}
Mono shakuhachi(Rng& r, double hz, double held) {
  FluteStyle s;
  s.breath = 0.3;
  s.slide = held > 0.6 ? 1.2 : 0.0;  // long notes are bent up into, as the player lifts the chin
  return flute(r, hz, held, s);
}
// The short attack and release suit quick notes: in market a half-beat note is held for about
// 0.225 s.
Mono fue(Rng& r, double hz, double held) {
  FluteStyle s;
  s.breath = 0.12;
  s.vibrato = 0.004;
  s.attack = 0.03;
  s.release = 0.08;
  return flute(r, hz, held, s);
}
// A soft sustained drone of a few detuned, filtered partials.
Mono pad(Rng& r, double hz, double held, double attack, double release) {
  // Room for the release after the held time; without it the drone would be cut off at full level.
  const std::size_t n = samplesOf(held + release);
  Mono y(n, 0.f);
  const Adsr env{attack, 1.0, 1.0, release};
  double ph[3] = {r.uniform(), r.uniform(), r.uniform()};
  // Slight detuning makes the partials beat slowly: at 110 Hz they lie at 109.67, 110 and 110.33
  // Hz, so neighbours swell about once in three seconds.
  const double det[3] = {0.997, 1.0, 1.003};
  OnePoleLowPass lp(hz * 4);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    double s = 0;
    for (int k = 0; k < 3; ++k) {
      ph[k] += hz * det[k] / kRate;
      // The phase counts cycles and only whole ones are dropped. The overtones are whole multiples
      // of it, so the wrap makes no step in them.
      ph[k] -= std::floor(ph[k]);
      const double p = kTwoPi * ph[k];
      s += std::sin(p) + 0.4 * std::sin(2 * p) + 0.2 * std::sin(3 * p) + 0.1 * std::sin(5 * p);
    }
    y[i] = static_cast<float>(env.at(t, held) * lp.process(static_cast<float>(s / 3)));
  }
  return y;
}

// Loop::drums passes accents 0.35, 0.7 and 1.0 for 'o', 'x' and 'X', which become 0.51, 0.72 and
// 0.9 here.
Mono odaiko(Rng& r, double accent) { return taiko(r, 62, 1.2, 0.3 + 0.6 * accent); }
Mono shime(Rng& r, double accent) { return taiko(r, 330, 0.16, 0.8 + 0.2 * accent); }
// The accent moves the pitch: 2570 Hz for 'o', 2640 Hz for 'x' and 2700 Hz for 'X'.
Mono kane(Rng& r, double accent) {
  BellStyle s = anvilBell();
  s.decay = 0.3;
  return bell(r, 2500 + 200 * accent, 0.3, s);
}
Mono anvil(Rng& r, double accent) {
  BellStyle s = anvilBell();
  s.decay = 0.5 + 0.4 * accent;
  return bell(r, 1100, 0.9, s);
}
// The accent is ignored here and in abacus; soft and normal strokes still differ, through the gain
// that Loop::drums applies per level.
Mono mokugyo(Rng& r, double) { return woodKnock(r, 470, 0.14); }
Mono abacus(Rng& r, double) { return woodKnock(r, 2300, 0.04); }
Mono pon(Rng& r, double accent) { return handDrum(r, 170 + 30 * accent, 0.35); }

// A bar's root, repeated into a text for Loop::melody.
std::string perBar(const std::vector<int>& roots, const char* shape) {
  // Roots {0, 2} with the shape "-5:1 r:1" give "-5:1 r:1 -3:1 r:1 ". The root is added in scale
  // degrees, not semitones, so the moved figure stays in the mode.
  std::string out;
  for (int root : roots) {
    for (const char* c = shape; *c;) {
      while (*c == ' ') ++c;
      if (!*c) break;
      std::string token;
      while (*c && *c != ' ') token += *c++;
      if (token[0] == 'r') {
        out += token + " ";
        continue;
      }
      const auto colon = token.find(':');
      // Shapes are split at spaces alone, so they must not contain '|': stoi throws on a token
      // without a number.
      const int d = std::stoi(token.substr(0, colon)) + root;
      out += std::to_string(d) + (colon == std::string::npos ? "" : token.substr(colon)) + " ";
    }
  }
  return out;
}

std::string repeat(const std::string& s, int times) {
  std::string out;
  // The space keeps the copies apart; without it a last "2" and a first "0" would be read as
  // degree 20.
  for (int i = 0; i < times; ++i) out += s + " ";
  return out;
}

}  // namespace

Audio run() {
  Loop loop(seedOf("Kirvo_Run"), 140, 4, 16);
  const Scale in{50, kInScale};  // D Eb G A Bb
  const std::string a = "X...x.....x.X...", b = "X...x...X.x.x...";
  // Sixteen bars of sixteen quarter-beat steps: six of a and b in turn, then a and a fill, then
  // the same again with a busier fill to lead back to the start.
  std::string big = repeat(a + b, 3) + a + "X...x...XxX.X.x." + repeat(a + b, 3) + a + "X.x.X.x.XxXxXXXX";
  loop.drums("odaiko", odaiko, big.c_str(), 0, 0.25, {1.0, 0.0, 0.25});
  loop.drums("shime", shime, repeat("x.o.x.o.x.o.x.oo", 15).append("xoxoxoxoXoXoXXXX").c_str(), 0, 0.25,
             {0.3, 0.3, 0.15});
  // Enters at beat 16, so twelve bars bring it to the loop's end at beat 64.
  loop.drums("kane", kane, repeat("..x...x...x...x.", 12).c_str(), 16, 0.25, {0.1, -0.45, 0.2});

  const std::string r1 = "0 0 2 0 3 2 4 3 | 0 0 2 0 5 4 3 2", r2 = "2 2 4 2 5 4 6 5 | 4 3 2 3 4 3 2 1";
  // Each phrase is two bars, 16 half-beat notes, so eight phrases fill the loop. The bass below
  // uses the same order, which keeps b2 under r2.
  const std::string riff = r1 + " " + r1 + " " + repeat(r1 + " " + r2, 3);
  loop.melody(shamisenNote, in, riff.c_str(), 0, 0.5, {0.42, -0.25, 0.2}, 0.9);
  const std::string b1 = "-5:1.5 -5:0.5 -5:1 -3:1 | -5:1.5 -5:0.5 -2:1 -3:1";
  const std::string b2 = "-3:1.5 -3:0.5 -3:1 -1:1 | -2:1.5 -2:0.5 -3:1 -4:1";
  loop.melody(bassNote, in, (b1 + " " + b1 + " " + repeat(b1 + " " + b2, 3)).c_str(), 0, 1, {0.55, 0.0, 0.1}, 0.8);

  // The lead is handed on without overlap: koto for beats 0 to 16, flute for 16 to 48, koto again
  // for 48 to 64.
  loop.melody(kotoNote, in, "r:4 10:2 9:2 | 8:8 | r:4 10:2 12:2 | 13:8", 0, 0.5, {0.3, 0.4, 0.35});
  loop.melody(shakuhachi, in,
              "10:4 11:2 12:2 | 13:6 12:2 | 11:3 10:1 9:2 10:2 | 10:8 |"
              "12:4 13:2 14:2 | 15:6 14:2 | 13:3 12:1 11:2 12:2 | 10:8",
              16, 0.5, {0.5, 0.15, 0.45}, 0.95);
  loop.melody(kotoNote, in,
              "10 12 13 12 10 9 8 9 | 10 12 13 15 13 12 10 9 | 7 9 10 9 7 5 4 5 | 8 9 10 12 13 12 10 8", 48, 0.5,
              {0.38, 0.35, 0.3});
  return loop.finish(0.6, 0.4, 0.5, -1.5);
}

Audio memories() {
  Loop loop(seedOf("Kirvo_Memories"), 84, 4, 12);
  const Scale yo{50, kYoScale};  // D E G A B
  // One root for each of the twelve bars; the koto figure and the bass both follow this list, so
  // they change together.
  const std::vector<int> roots = {0, 2, 1, 3, 0, 2, 3, 3, 1, 2, 0, 0};
  loop.melody(kotoNote, yo, perBar(roots, "0 2 4 5 7 5 4 2").c_str(), 0, 0.5, {0.32, -0.3, 0.35});
  loop.melody(bassNote, yo, perBar(roots, "-5:4").c_str(), 0, 1, {0.4, 0.0, 0.3}, 0.9);
  // Ten bars from beat 8, which leaves the first two bars to koto and bass and ends with the loop
  // at beat 48.
  loop.melody(shakuhachi, yo,
              "9:3 10:1 | 9:2 8:1 7:1 | 6:3 7:1 | 5:4 | 7:2 8:2 | 9:3 8:1 | 8:2 7:1 6:1 | 7:4 | 5:2 6:1 7:1 | 5:4",
              8, 1, {0.55, 0.2, 0.5}, 0.97);
  const double chimes[] = {2.5, 6.0, 21.0, 37.5};
  for (double beat : chimes) {
    // Random pitch from degree 10 upwards, two octaves above the root, so the chimes ring above
    // the flute line.
    loop.add(bell(loop.rng(), yo.hz(10 + loop.rng().below(3)), 2.5, smallBell()), beat, {0.12, 0.6, 0.6});
  }
  return loop.finish(0.75, 0.35, 0.7, -2);
}

Audio gameOver() {
  Loop loop(seedOf("GameOver_SoundTrack"), 60, 4, 6);
  const Scale in{57, kInScale};  // A Bb D E F
  loop.melody(kotoNote, in,
              "7:1.5 6:0.5 5:2 | 4:1 3:1 2:2 | 3:1.5 4:0.5 3:1 1:1 | 0:4 | 2:1 3:1 4:1 5:1 | 4:2 3:1 1:1", 0, 1,
              {0.5, -0.2, 0.5});
  loop.melody(kotoNote, in, perBar({-5, -3, -2, -5, -3, -4}, "0 2 4 5").c_str(), 0, 1, {0.22, 0.3, 0.4});
  loop.melody(shakuhachi, in, "r:8 | 5:3 4:1 | 3:4 | 2:2 3:1 4:1 | 3:4", 0, 1, {0.4, 0.25, 0.6}, 0.95);
  // At 60 bpm a beat is one second. Pads start every 8 s but last 7 + 2.5 = 9.5 s, so each fades
  // out under the next, and the last one wraps 1.5 s into the loop's start.
  for (int bar = 0; bar < 6; bar += 2) {
    Rng& r = loop.rng();
    loop.add(pad(r, in.hz(-5), 7.0, 2.5, 2.5), bar * 4, {0.16, -0.2, 0.5});
    loop.add(pad(r, in.hz(-2), 7.0, 2.5, 2.5), bar * 4, {0.1, 0.2, 0.5});
  }
  loop.add(bell(loop.rng(), 110, 8, templeBell()), 0, {0.3, 0.0, 0.4});
  loop.add(gong(loop.rng(), 140, 5), 12, {0.12, 0.0, 0.5});
  return loop.finish(0.8, 0.35, 0.8, -2.5);
}

Audio temple() {
  Loop loop(seedOf("Temple_Backloop"), 60, 4, 8);
  const Scale in{50, kInScale};  // D Eb G A Bb
  // Each pad lasts 5.5 + 3 = 8.5 s and a new one starts every 4 s, so the drone has no gaps. The
  // second voice enters two beats later, which keeps the swells of the two apart.
  for (int beat = 0; beat < 32; beat += 4) {
    Rng& r = loop.rng();
    loop.add(pad(r, in.hz(-5), 5.5, 3.0, 3.0), beat, {0.2, -0.25, 0.5});
    loop.add(pad(r, in.hz(-2), 5.5, 3.0, 3.0), beat + 2, {0.13, 0.25, 0.5});
  }
  loop.drums("mokugyo", mokugyo, repeat("xooo", 8).c_str(), 0, 1, {0.18, 0.1, 0.3});
  BellStyle big = templeBell();
  loop.add(bell(loop.rng(), 73.4, 12, big), 0, {0.5, 0.0, 0.5});
  loop.add(bell(loop.rng(), 73.4, 12, big), 16, {0.42, 0.0, 0.5});
  // Pairs of beat and scale degree. Both are stored as double for the sake of beat 14.5, so the
  // degree is cast back below.
  const double rin[][2] = {{6, 10}, {14.5, 13}, {22, 10}, {29, 12}};
  for (const auto& [beat, degree] : rin) {
    loop.add(bell(loop.rng(), in.hz(static_cast<int>(degree)), 4, smallBell()), beat, {0.14, 0.45, 0.6});
  }
  // Six bars from beat 4 to beat 28: the first and the last bar stay without the flute.
  loop.melody(shakuhachi, in, "7:3 6:1 | 5:4 | r:4 | 8:2 9:1 8:1 | 7:3 5:1 | 6:4", 4, 1, {0.35, -0.1, 0.7}, 0.95);
  return loop.finish(0.85, 0.3, 0.8, -3);
}

Audio bank() {
  Loop loop(seedOf("Bank_BackLoop"), 100, 4, 12);
  const Scale yo{53, kYoScale};  // F G Bb C D
  loop.melody(kotoNote, yo,
              "5 7 8 7 5 4 3 4 | 5:2 7:2 8:4 | 9 8 7 8 9 10 9 7 | 8:6 r:2 |"
              "7 8 9 8 7 5 4 5 | 7:2 5:2 4:4 | 3 4 5 4 3 2 1 2 | 3:6 r:2 |"
              "5 7 8 7 5 4 3 4 | 5:2 7:2 8:4 | 10 9 8 7 5 4 3 4 | 5:6 r:2",
              0, 0.5, {0.45, 0.2, 0.3}, 0.8);
  const std::vector<int> roots = {0, 0, 3, 3, 2, 2, 1, 1, 0, 0, 3, 0};
  loop.melody(bassNote, yo, perBar(roots, "-5:1 r:1 -3:1 r:1").c_str(), 0, 1, {0.42, -0.1, 0.15}, 0.7);
  // Rests on the first beat of each bar, where the bass plays its low note.
  loop.melody(kotoNote, yo, perBar(roots, "r:1 0:1 2:1 0:1").c_str(), 0, 1, {0.15, -0.4, 0.3}, 0.5);
  loop.drums("abacus", abacus, repeat("xoxoxoxo", 12).c_str(), 0, 0.5, {0.1, 0.5, 0.15});
  loop.drums("pon", pon, repeat("X...x...", 12).c_str(), 0, 0.5, {0.3, -0.2, 0.25});
  // Each four-bar phrase of the melody ends with a one-beat rest, and the coins start half a beat
  // into it. The last group rings on over the loop's start.
  for (double beat : {15.5, 31.5, 47.5}) {
    for (int i = 0; i < 3; ++i) {
      Rng& r = loop.rng();
      loop.add(bell(r, r.range(2400, 4200), 0.5, coinBell()), beat + 0.12 * i, {0.1, 0.4, 0.4});
    }
  }
  return loop.finish(0.6, 0.4, 0.45, -2);
}

Audio blacksmith() {
  Loop loop(seedOf("Blacksmith_BackLoop"), 105, 4, 12);
  const Scale minyo{52, kMinyoScale};  // E G A B D
  const std::string bar = "X...x.x.X...x...", turn = "X...x.x.X.x.XxX.";
  // Three plain bars and a turn make four; three such groups fill the twelve bars.
  loop.drums("anvil", anvil, repeat(repeat(bar, 3) + turn, 3).c_str(), 0, 0.25, {0.36, 0.3, 0.3});
  loop.drums("odaiko", odaiko, repeat("X.......x.......", 12).c_str(), 0, 0.25, {0.75, 0.0, 0.2});
  loop.melody(shamisenNote, minyo, repeat("0 0 3 2 0 r 4 3 | 2 2 5 4 3 r 2 1", 6).c_str(), 0, 0.5,
              {0.42, -0.3, 0.2}, 0.85);
  loop.melody(bassNote, minyo, repeat("-5:2 -5:1 -3:1 | -3:2 -2:1 -4:1", 6).c_str(), 0, 1, {0.4, 0.0, 0.1}, 0.8);
  // The rests place the koto from beat 16 to beat 40; the closing ones only bring the text to the
  // full twelve bars.
  loop.melody(kotoNote, minyo,
              "r:8 | r:8 | r:8 | r:8 | 10:4 9:2 8:2 | 7:8 | 8:4 9:2 10:2 | 9:6 8:2 | 7:4 5:2 7:2 | 8:8 | r:8 | r:8",
              0, 0.5, {0.35, 0.35, 0.35});
  // Falls on the second bar of each pair, from beat 4 to beat 44.
  for (int beat = 0; beat < 48; beat += 8) {
    Rng& r = loop.rng();
    loop.add(whoosh(r, 1.6, 180, 700, 0.8, 0.6), beat + 4, {0.18, -0.5, 0.3});  // the bellows
  }
  return loop.finish(0.5, 0.5, 0.35, -1.5);
}

Audio market() {
  Loop loop(seedOf("Market_BackLoop"), 120, 4, 16);
  const Scale yo{55, kYoScale};  // G A C D E
  loop.drums("shime", shime, repeat("x.ox.ox.x.ox.oxo", 16).c_str(), 0, 0.25, {0.28, 0.3, 0.15});
  loop.drums("odaiko", odaiko, repeat("X.......X...x...", 16).c_str(), 0, 0.25, {0.7, 0.0, 0.25});
  loop.drums("kane", kane, repeat("X.o.x.o.X.o.x.oo", 16).c_str(), 0, 0.25, {0.09, -0.5, 0.2});
  // Eight half-beat steps grouped 3 + 3 + 2, against the even beat of the big drum.
  loop.drums("pon", pon, repeat("x..x..x.", 16).c_str(), 0, 0.5, {0.28, 0.45, 0.25});
  const std::string verse = "10 11 12 11 10 8 7 8 | 10:2 8:2 7:4 | 8 10 11 10 8 7 5 7 | 8:6 r:2 |";
  // Four sections of 32 half-beat units, 128 in all, or 64 beats. The third is the "r:32" rest,
  // beats 32 to 48.
  loop.melody(fue, yo,
              (verse + "10 11 12 11 10 8 7 8 | 10:2 12:2 13:4 | 12 11 10 8 7 8 10 8 | 7:6 r:2 | r:32 |"
                       "10 11 12 11 10 8 7 8 | 10:2 8:2 7:4 | 8 10 11 10 8 7 8 9 | 10:6 r:2")
                  .c_str(),
              0, 0.5, {0.42, 0.2, 0.35}, 0.9);
  const std::string comp = "0 2 3 2 5 3 2 0 | 1 2 3 5 3 2 1 2";
  // Its four bars of higher figures between the repeats take up beats 32 to 48, just where the
  // flute rests.
  loop.melody(shamisenNote, yo,
              (repeat(comp, 4) + "5 7 8 7 10 8 7 5 | 6 7 8 10 8 7 6 7 | 5 7 8 10 11 10 8 7 | 8:4 7:2 5:2 " +
               repeat(comp, 2))
                  .c_str(),
              0, 0.5, {0.36, -0.3, 0.2}, 0.85);
  loop.melody(bassNote, yo, repeat("-5 r -2 r", 16).c_str(), 0, 1, {0.4, 0.0, 0.1}, 0.8);
  return loop.finish(0.55, 0.4, 0.35, -1.5);
}

}  // namespace assetgen::audio::tracks
