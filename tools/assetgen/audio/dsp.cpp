/*
 * Implements the signal tools that sounds are built from. Seeded noise and envelopes shape raw
 * samples, filters and the reverb colour them, and the buffer helpers mix, fade and level the
 * result. Filters and reverbs carry their past from sample to sample, so each signal needs its own
 * instance, fed in order. Mixing adds to the destination, which must already have its final
 * length, and levelling comes last because later additions would move the peak.
 */
#include "tools/assetgen/audio/dsp.h"

#include <algorithm>
#include <cmath>

namespace assetgen::audio {

std::uint64_t Rng::next() {
  std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The top 53 bits fill a double's mantissa exactly; dividing by 2^53 keeps the result below 1.
double Rng::uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

std::uint64_t seedOf(const char* name) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (const char* p = name; *p; ++p) {
    // The cast stops bytes above 127 from being sign-extended where char is signed, so a name
    // gives the same seed on each platform.
    h ^= static_cast<unsigned char>(*p);
    h *= 1099511628211ull;
  }
  return h;
}

double midiHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }
double dbGain(double db) { return std::pow(10.0, db / 20.0); }

double Adsr::at(double t, double held) const {
  auto level = [this](double u) {
    if (u < 0) return 0.0;
    if (u < attack) return u / attack;
    const double v = u - attack;
    // The factor 5 leaves e^-5, about 0.7% of the drop, once decay seconds have passed.
    return sustain + (1 - sustain) * std::exp(-v * 5.0 / std::max(decay, 1e-4));
  };
  if (t < held) return level(t);
  const double r = t - held;
  if (r >= release) return 0.0;
  // Scaling from level(held) avoids a jump when a note ends early: with attack 0.01 and held 0.005
  // the release starts at 0.5, not at 1. A zero release has already returned above, so this never
  // divides by zero.
  return level(held) * (1 - r / release);
}

// Changes the coefficients but leaves the stored samples alone, so a filter can be retuned in the
// middle of a signal.
void Biquad::set(Type t, double hz, double q, double gainDb) {
  // Keeps the frequency below half the sample rate, at most 19845 Hz, where the formulas stay
  // stable.
  hz = std::clamp(hz, 10.0, 0.45 * kRate);
  const double w = kTwoPi * hz / kRate;
  const double cw = std::cos(w), sw = std::sin(w);
  const double alpha = sw / (2 * std::max(q, 0.05));
  double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
  switch (t) {
    case Type::LowPass:
      b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2;
      a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
      break;
    case Type::HighPass:
      b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2;
      a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
      break;
    case Type::BandPass:  // unit gain at the centre
      b0 = alpha, b1 = 0, b2 = -alpha;
      a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
      break;
    case Type::Peak: {
      // The centre gain is A squared, hence 40 rather than 20: 9 dB gives A of about 1.68 and a
      // gain of about 2.82.
      const double A = std::pow(10.0, gainDb / 40);
      b0 = 1 + alpha * A, b1 = -2 * cw, b2 = 1 - alpha * A;
      a0 = 1 + alpha / A, a1 = -2 * cw, a2 = 1 - alpha / A;
      break;
    }
  }
  b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0, a1_ = a1 / a0, a2_ = a2 / a0;
}

void OnePoleLowPass::set(double hz) { a_ = 1 - std::exp(-kTwoPi * std::clamp(hz, 1.0, 0.49 * kRate) / kRate); }

// Reads the oldest sample before overwriting it, so the delay equals the buffer's length. The
// low-passed store makes high notes fade faster on each trip round.
float Reverb::Comb::run(float x, float feedback, float damp) {
  const float out = buf[pos];
  store = out * (1 - damp) + store * damp;
  buf[pos] = x + store * feedback;
  if (++pos == buf.size()) pos = 0;
  return out;
}

float Reverb::AllPass::run(float x) {
  const float b = buf[pos];
  buf[pos] = x + b * 0.5f;
  if (++pos == buf.size()) pos = 0;
  return b - x;
}

float Reverb::Side::run(float x, float feedback, float damp) {
  float sum = 0;
  for (auto& c : combs) sum += c.run(x, feedback, damp);
  for (auto& a : allpasses) sum = a.run(sum);
  return sum;
}

// Room size maps to a feedback of 0.7 to 0.98; staying below 1 is what lets the echoes die away.
Reverb::Reverb(double roomSize, double damping)
    : feedback_(static_cast<float>(0.7 + 0.28 * std::clamp(roomSize, 0.0, 1.0))),
      damp_(static_cast<float>(0.4 * std::clamp(damping, 0.0, 1.0))) {
  // Delays in samples, so they suit kRate: 1116 lasts about 25 ms. Unequal lengths keep the echoes
  // from piling up on one pitch.
  static constexpr int combs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  static constexpr int allpasses[] = {556, 441, 341, 225};
  constexpr int spread = 23;  // the right side is slightly longer: a wide, uncorrelated tail
  for (int c : combs) {
    left_.combs.push_back({std::vector<float>(c, 0.f)});
    right_.combs.push_back({std::vector<float>(c + spread, 0.f)});
  }
  for (int a : allpasses) {
    left_.allpasses.push_back({std::vector<float>(a, 0.f)});
    right_.allpasses.push_back({std::vector<float>(a + spread, 0.f)});
  }
}

void Reverb::process(const Stereo& in, Stereo& out, double wet) {
  const float g = static_cast<float>(wet * 0.015 * 3);
  for (std::size_t i = 0; i < in.size(); ++i) {
    const float x = (in.l[i] + in.r[i]) * 0.5f;
    out.l[i] += g * left_.run(x, feedback_, damp_);
    out.r[i] += g * right_.run(x, feedback_, damp_);
  }
}

void Reverb::processMono(const Mono& in, Mono& out, double wet) {
  const float g = static_cast<float>(wet * 0.015 * 3);
  for (std::size_t i = 0; i < in.size(); ++i) {
    out[i] += g * 0.5f * (left_.run(in[i], feedback_, damp_) + right_.run(in[i], feedback_, damp_));
  }
}

// Samples that fall outside dst are dropped, and dst never grows.
void addAt(Mono& dst, const Mono& src, std::ptrdiff_t offset, double gain) {
  const auto g = static_cast<float>(gain);
  for (std::size_t i = 0; i < src.size(); ++i) {
    const std::ptrdiff_t j = offset + static_cast<std::ptrdiff_t>(i);
    if (j < 0) continue;
    if (j >= static_cast<std::ptrdiff_t>(dst.size())) break;
    dst[static_cast<std::size_t>(j)] += g * src[i];
  }
}

void addWrapped(Mono& dst, const Mono& src, std::ptrdiff_t offset, double gain) {
  const auto n = static_cast<std::ptrdiff_t>(dst.size());
  if (n == 0) return;
  const auto g = static_cast<float>(gain);
  // The second modulo brings negative offsets into range: -3 in a buffer of 10 starts at 7.
  std::ptrdiff_t j = ((offset % n) + n) % n;
  for (float s : src) {
    dst[static_cast<std::size_t>(j)] += g * s;
    if (++j == n) j = 0;
  }
}

void addPanned(Stereo& dst, const Mono& src, std::ptrdiff_t offset, double gain, double pan, bool wrapped) {
  // Maps pan to an angle from 0 to a quarter turn. The root of 2 below makes the centre play at
  // exactly gain on both sides, while a hard pan reaches 1.41 times gain on one.
  const double a = (std::clamp(pan, -1.0, 1.0) + 1) * kPi / 4;
  const double gl = gain * std::cos(a) * std::sqrt(2.0), gr = gain * std::sin(a) * std::sqrt(2.0);
  if (wrapped) {
    addWrapped(dst.l, src, offset, gl);
    addWrapped(dst.r, src, offset, gr);
  } else {
    addAt(dst.l, src, offset, gl);
    addAt(dst.r, src, offset, gr);
  }
}

void fadeEdges(Mono& m, double inMs, double outMs) {
  // Capped at the buffer's length, so a short sound is still safe to index; where the two ramps
  // overlap, they multiply.
  const std::size_t in = std::min(m.size(), samplesOf(inMs / 1000));
  const std::size_t out = std::min(m.size(), samplesOf(outMs / 1000));
  for (std::size_t i = 0; i < in; ++i) m[i] *= static_cast<float>(i) / static_cast<float>(in);
  for (std::size_t i = 0; i < out; ++i) m[m.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

double peakOf(const Mono& m) {
  double p = 0;
  for (float s : m) p = std::max(p, static_cast<double>(std::fabs(s)));
  return p;
}

void scale(Mono& m, double g) {
  for (float& s : m) s = static_cast<float>(s * g);
}

void normalise(Mono& m, double peakDb) {
  const double p = peakOf(m);
  // Silence has no peak to scale from and stays as it is.
  if (p > 0) scale(m, dbGain(peakDb) / p);
}

void normalise(Stereo& s, double peakDb) {
  // One gain from the louder side keeps the stereo balance.
  const double p = std::max(peakOf(s.l), peakOf(s.r));
  if (p <= 0) return;
  scale(s.l, dbGain(peakDb) / p);
  scale(s.r, dbGain(peakDb) / p);
}

void softClip(Mono& m, double drive) {
  // Dividing by tanh(drive) keeps full scale at 1 while lifting quieter samples: with drive 2, 0.5
  // becomes about 0.79. Drive must not be zero.
  const double norm = std::tanh(drive);
  for (float& s : m) s = static_cast<float>(std::tanh(drive * s) / norm);
}

}  // namespace assetgen::audio
