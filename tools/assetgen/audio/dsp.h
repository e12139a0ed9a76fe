#pragma once
// Building blocks of the sound generator: a seeded random source, envelopes, filters, a reverb and the
// buffer helpers. Everything works on float samples at one rate and keeps no global state, so several
// sounds can be made on several threads at once.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace assetgen::audio {

inline constexpr int kRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2 * kPi;

using Mono = std::vector<float>;

struct Stereo {
  Mono l, r;
  std::size_t size() const { return l.size(); }
  void resize(std::size_t n) {
    l.assign(n, 0.f);
    r.assign(n, 0.f);
  }
};

inline std::size_t samplesOf(double seconds) { return static_cast<std::size_t>(seconds * kRate + 0.5); }

// splitmix64: small, fast and the same on every machine.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : s_(seed) {}
  std::uint64_t next();
  double uniform();                 // [0, 1)
  double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
  double bipolar() { return 2 * uniform() - 1; }
  int below(int n) { return static_cast<int>(uniform() * n); }

 private:
  std::uint64_t s_;
};

// Seeds from a name, so each sound's randomness is its own and does not shift when others change.
std::uint64_t seedOf(const char* name);

double midiHz(double midi);  // 69 = A 440
double dbGain(double db);

// Attack and release linear, decay exponential towards the sustain level. `held` is how long the note is
// held; the release starts from wherever the envelope is at that moment.
struct Adsr {
  double attack = 0.01, decay = 0.1, sustain = 0.7, release = 0.2;
  double at(double t, double held) const;
  double length(double held) const { return held + release; }
};

// RBJ cookbook biquad, direct form I.
class Biquad {
 public:
  enum class Type { LowPass, HighPass, BandPass, Peak };
  Biquad() = default;
  Biquad(Type t, double hz, double q, double gainDb = 0) { set(t, hz, q, gainDb); }
  void set(Type t, double hz, double q, double gainDb = 0);
  float process(float x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return static_cast<float>(y);
  }

 private:
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

class OnePoleLowPass {
 public:
  explicit OnePoleLowPass(double hz = 1000) { set(hz); }
  void set(double hz);
  float process(float x) {
    y_ += a_ * (x - y_);
    return static_cast<float>(y_);
  }

 private:
  double a_ = 1, y_ = 0;
};

// A stereo room (parallel damped combs into series all-passes). Its tail lasts a few seconds.
class Reverb {
 public:
  Reverb(double roomSize, double damping);
  // Adds the wet signal of `in` to `out` (same length).
  void process(const Stereo& in, Stereo& out, double wet);
  void processMono(const Mono& in, Mono& out, double wet);

 private:
  struct Comb {
    std::vector<float> buf;
    std::size_t pos = 0;
    float store = 0;
    float run(float x, float feedback, float damp);
  };
  struct AllPass {
    std::vector<float> buf;
    std::size_t pos = 0;
    float run(float x);
  };
  struct Side {
    std::vector<Comb> combs;
    std::vector<AllPass> allpasses;
    float run(float x, float feedback, float damp);
  };
  Side left_, right_;
  float feedback_, damp_;
};

// Buffer helpers. The `Wrapped` forms add around the end of the buffer (for loops).
void addAt(Mono& dst, const Mono& src, std::ptrdiff_t offset, double gain);
void addWrapped(Mono& dst, const Mono& src, std::ptrdiff_t offset, double gain);
// pan -1 (left) .. 1 (right), equal power.
void addPanned(Stereo& dst, const Mono& src, std::ptrdiff_t offset, double gain, double pan, bool wrapped);
void fadeEdges(Mono& m, double inMs, double outMs);
double peakOf(const Mono& m);
void scale(Mono& m, double g);
// Brings the peak to `peakDb` dBFS.
void normalise(Mono& m, double peakDb);
void normalise(Stereo& s, double peakDb);
// Gentle saturation that keeps small signals linear.
void softClip(Mono& m, double drive);

}  // namespace assetgen::audio
