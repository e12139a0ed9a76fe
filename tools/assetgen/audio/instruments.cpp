/*
 * Renders each instrument note sample by sample from sine phases, filtered noise or a delay loop,
 * and returns it as a fresh mono buffer. The style functions only fill in parameter sets, which
 * callers pass to `pluck` and `bell`. Nothing is kept between calls except the state of the
 * caller's random generator. Each renderer draws from it in a fixed order, so adding, removing or
 * reordering draws changes the noise in that note and in whatever is rendered next from the same
 * generator. Most renderers end with a short fade, while `whoosh` shapes its own ends and `rumble`
 * leaves them raw.
 */
#include "tools/assetgen/audio/instruments.h"

#include <algorithm>
#include <cmath>

namespace assetgen::audio {
namespace {

// A short fade at the very end so that nothing stops on a non-zero sample.
void closeTail(Mono& m, double ms) { fadeEdges(m, 0, ms); }

}  // namespace

PluckStyle koto() { return {0.72, 2.6, 0.12, 0.0, 0.12}; }
PluckStyle shamisen() { return {0.92, 0.9, 0.09, 0.35, 0.55}; }

// The output buffer doubles as the delay line: each sample is the excitation plus a damped copy of
// what was written one period earlier. The period must be at least 1.5 samples, so that
// interpolation reads only samples already computed.
Mono pluck(Rng& rng, double hz, double seconds, const PluckStyle& st) {
  const std::size_t n = samplesOf(seconds);
  Mono y(n, 0.f);
  if (n == 0) return y;
  const double period = kRate / hz;
  const double delay = period - 0.5;  // the two-point average in the loop adds half a sample
  // The loop runs `hz` times a second, so `decay * hz` passes must multiply to 0.001, which is -60
  // dB. At 200 Hz and 2.6 s that is 520 passes of about 0.987 each.
  const double loopGain = std::pow(10.0, -3.0 / (st.decay * hz));

  // Excitation: one period of shaped noise, with the comb of the pluck position.
  const std::size_t len = std::max<std::size_t>(2, static_cast<std::size_t>(period));
  std::vector<float> exc(len);
  OnePoleLowPass tone(400 + st.brightness * st.brightness * 14000);
  for (auto& e : exc) e = tone.process(static_cast<float>(rng.bipolar()));
  // At least 1, because an offset of 0 would subtract every sample from itself and leave silence.
  const std::size_t pos = std::max<std::size_t>(1, static_cast<std::size_t>(st.position * period));
  // Runs backwards so that `exc[i - pos]` is still the untouched noise; going forwards would feed
  // results back in and make a ringing comb.
  for (std::size_t i = len; i-- > pos;) exc[i] -= exc[i - pos];
  // Brings the excitation to an RMS of 0.5, so brightness and pluck position change the colour and
  // not the level. The check below avoids dividing by zero.
  double rms = 0;
  for (float e : exc) rms += e * e;
  rms = std::sqrt(rms / len);
  if (rms > 0) {
    for (auto& e : exc) e = static_cast<float>(e * 0.5 / rms);
  }

  // Linear interpolation lets the delay be a fraction of a sample, which keeps the pitch in tune:
  // t = 10.25 gives 0.75 of y[10] plus 0.25 of y[11]. Times before the start read as silence, so
  // the first period is the bare excitation.
  auto read = [&](double t) -> double {
    if (t < 0) return 0;
    const auto i = static_cast<std::size_t>(t);
    const double f = t - static_cast<double>(i);
    return y[i] * (1 - f) + (i + 1 < n ? y[i + 1] : 0.f) * f;
  };
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) - delay;
    const double fb = 0.5 * (read(t) + read(t - 1));
    y[i] = static_cast<float>((i < len ? exc[i] : 0.0) + loopGain * fb);
  }

  // Squaring with the sign kept adds overtones, and the high-pass keeps mostly those. Half the
  // amplitude gives a quarter of the buzz, so it dies before the note does. It is added after the
  // loop has finished and so never recirculates.
  if (st.buzz > 0) {
    Biquad band(Biquad::Type::HighPass, std::max(900.0, hz * 3), 0.7);
    for (auto& s : y) s += static_cast<float>(st.buzz * 1.5 * band.process(s * std::fabs(s)));
  }
  // Lasts at most 40 ms: a noise click fading over 5 ms and a 190 Hz thump fading over 12 ms. With
  // `snap` at 0 no random numbers are drawn here.
  if (st.snap > 0) {
    Biquad click(Biquad::Type::BandPass, 2400, 1.2);
    const std::size_t m = std::min(n, samplesOf(0.04));
    for (std::size_t i = 0; i < m; ++i) {
      const double t = static_cast<double>(i) / kRate;
      const double skin = std::sin(kTwoPi * 190 * t) * std::exp(-t / 0.012);
      y[i] += static_cast<float>(st.snap * (1.6 * click.process(static_cast<float>(rng.bipolar())) *
                                                std::exp(-t / 0.005) +
                                            0.35 * skin));
    }
  }
  closeTail(y, 25);
  return y;
}

Mono flute(Rng& rng, double hz, double seconds, const FluteStyle& st) {
  // The release comes on top of `seconds`, so a 1 s note with a 0.18 s release returns 1.18 s of
  // samples.
  const std::size_t n = samplesOf(seconds + st.release);
  Mono y(n, 0.f);
  const Adsr env{st.attack, 0.35, 0.82, st.release};
  Biquad breathBand(Biquad::Type::BandPass, hz, 5);
  Biquad hiss(Biquad::Type::HighPass, 3200, 0.7);
  OnePoleLowPass waver(3);
  const double vibRate = rng.range(4.6, 5.6);
  double phase = rng.uniform();
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    // Starts `slide` semitones flat and closes in exponentially: a slide of 2 is still about 0.74
    // semitones low after 70 ms.
    const double bend = st.slide > 0 ? -st.slide * std::exp(-t / 0.07) : 0.0;
    // No vibrato for the first 0.3 s, then a linear rise to full depth at 0.8 s.
    const double vibOn = std::clamp((t - 0.3) / 0.5, 0.0, 1.0);
    const double f = hz * std::pow(2.0, bend / 12) * (1 + st.vibrato * vibOn * std::sin(kTwoPi * vibRate * t));
    // The phase is accumulated because the frequency keeps changing; computing it as f * t would
    // make it jump. Wrapping at whole cycles is harmless to the harmonics below, which are integer
    // multiples.
    phase += f / kRate;
    phase -= std::floor(phase);
    const double p = kTwoPi * phase;
    const double tone = std::sin(p) + 0.2 * std::sin(2 * p) + 0.06 * std::sin(3 * p);
    const auto noise = static_cast<float>(rng.bipolar());
    // So little noise passes a 3 Hz low-pass that it is boosted by 8 first, to give a slow,
    // audible drift in loudness.
    const double w = 0.75 + 0.5 * waver.process(static_cast<float>(rng.bipolar()) * 8);
    const double breath = 2.4 * breathBand.process(noise) + 0.18 * hiss.process(noise);
    const double onset = std::exp(-t / 0.05);  // the first puff is mostly air
    const double e = env.at(t, seconds);
    // At the onset the tone is at 0.4 of its level and the breath at three times its own; both
    // settle over about 50 ms.
    y[i] = static_cast<float>(e * w * (tone * (1 - 0.6 * onset) + st.breath * breath * (1 + 2 * onset)));
  }
  closeTail(y, 10);
  scale(y, 0.6);
  return y;
}

// Sums seven inharmonic modes and a burst of filtered noise. The two tables and `phases` must keep
// the same length as the loop over `k`.
Mono taiko(Rng& rng, double hz, double seconds, double hardness) {
  static constexpr double ratios[] = {1.0, 1.59, 2.14, 2.30, 2.65, 2.92, 3.16};
  static constexpr double amps[] = {1.0, 0.45, 0.3, 0.22, 0.15, 0.1, 0.08};
  const std::size_t n = samplesOf(seconds);
  Mono y(n, 0.f);
  double phases[7] = {};
  OnePoleLowPass stick(1200 + 7000 * hardness);
  const double tau0 = seconds * 0.2;  // about -40 dB by the end, then faded
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    // The pitch starts 30% high and falls to `hz` with a 35 ms time constant, in all modes
    // together.
    const double glide = 1 + 0.3 * std::exp(-t / 0.035);
    double s = 0;
    for (int k = 0; k < 7; ++k) {
      phases[k] += hz * ratios[k] * glide / kRate;
      // Higher modes die sooner: for a 1 s note the first has a time constant of 0.2 s and the
      // seventh about 0.021 s.
      const double tau = tau0 / (1 + 1.4 * k);
      // Hardness leaves the fundamental alone and scales the upper modes from 0.4 at 0 to 1.0 at
      // 1.
      s += amps[k] * (k == 0 ? 1.0 : 0.4 + 0.6 * hardness) * std::sin(kTwoPi * phases[k]) * std::exp(-t / tau);
    }
    const double attack = std::min(1.0, t / 0.0015);
    const double hit = stick.process(static_cast<float>(rng.bipolar())) * std::exp(-t / 0.007) * (0.3 + hardness);
    y[i] = static_cast<float>(attack * (0.8 * s + 1.4 * hit));
  }
  // The fade is in milliseconds, so this covers the last 15% of the note.
  closeTail(y, seconds * 150);
  return y;
}

// The pitch is fixed, so the phase can come straight from `t`, unlike in the drums. A 0.5 ms ramp
// keeps the start from clicking without dulling the knock.
Mono woodKnock(Rng& rng, double hz, double seconds) {
  const std::size_t n = samplesOf(seconds);
  Mono y(n, 0.f);
  Biquad band(Biquad::Type::BandPass, hz * 1.6, 3);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double body = std::sin(kTwoPi * hz * t) * std::exp(-t / 0.018) +
                        0.5 * std::sin(kTwoPi * hz * 2.72 * t) * std::exp(-t / 0.007);
    const double crack = band.process(static_cast<float>(rng.bipolar())) * std::exp(-t / 0.004);
    y[i] = static_cast<float>(std::min(1.0, t / 0.0005) * (body + 2.5 * crack));
  }
  closeTail(y, 5);
  return y;
}

Mono handDrum(Rng& rng, double hz, double seconds) {
  const std::size_t n = samplesOf(seconds);
  Mono y(n, 0.f);
  Biquad slap(Biquad::Type::BandPass, 3000, 1.0);
  double phase = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    // Starts at 1.5 times `hz` and drops with a 25 ms time constant, which makes the pop.
    phase += hz * (1 + 0.5 * std::exp(-t / 0.025)) / kRate;
    const double body = std::sin(kTwoPi * phase) * std::exp(-t / 0.11);
    const double skin = slap.process(static_cast<float>(rng.bipolar())) * std::exp(-t / 0.006);
    y[i] = static_cast<float>(std::min(1.0, t / 0.001) * (body + 1.8 * skin));
  }
  closeTail(y, 10);
  return y;
}

// These initialisers are positional: ratios, amps, decays, then decay, beat and strike. Reordering
// the fields of `BellStyle` would silently change every bell.
BellStyle smallBell() {
  return {{1, 2.71, 5.05, 8.1, 12.0}, {1, 0.45, 0.22, 0.1, 0.05}, {1, 0.6, 0.35, 0.2, 0.12}, 3.0, 1.1, 0.12};
}
BellStyle templeBell() {
  return {{0.5, 1.0, 1.19, 1.5, 2.0, 2.48, 2.96, 3.56, 4.1},
          {0.9, 1, 0.6, 0.4, 0.45, 0.25, 0.2, 0.12, 0.08},
          {1, 0.8, 0.6, 0.45, 0.4, 0.3, 0.25, 0.2, 0.15},
          9.0,
          0.8,
          0.35};
}
BellStyle coinBell() { return {{1, 2.32, 4.25, 6.63}, {1, 0.5, 0.3, 0.15}, {1, 0.5, 0.3, 0.2}, 0.8, 3.0, 0.25}; }
BellStyle anvilBell() {
  return {{1, 2.61, 3.93, 5.38, 6.9, 9.1}, {1, 0.7, 0.5, 0.35, 0.2, 0.12}, {1, 0.7, 0.5, 0.35, 0.25, 0.2}, 1.3, 2.2, 0.9};
}

Mono bell(Rng& rng, double hz, double seconds, const BellStyle& st) {
  const std::size_t n = samplesOf(seconds);
  Mono y(n, 0.f);
  // Lists of unequal length are cut to the shortest, so each partial used has all three values.
  const std::size_t parts = std::min({st.ratios.size(), st.amps.size(), st.decays.size()});
  for (std::size_t k = 0; k < parts; ++k) {
    const double f = hz * st.ratios[k];
    // Partials close to half the sample rate are dropped because they would alias. The skip comes
    // before the phase draws, so a high note also uses fewer random numbers.
    if (f > 0.45 * kRate) continue;
    const double a = st.amps[k];
    const double rate = 6.9 / (st.decay * st.decays[k]);  // -60 dB over the partial's decay
    const double ph1 = rng.uniform() * kTwoPi, ph2 = rng.uniform() * kTwoPi;
    // Each partial is two sines `beat` Hz apart: with a beat of 1.1 they lie 0.55 Hz either side
    // of `f`, and the sum swells 1.1 times a second.
    const double w1 = kTwoPi * (f - st.beat / 2) / kRate, w2 = kTwoPi * (f + st.beat / 2) / kRate;
    // Recurrences instead of sin() per sample: partials are many and long.
    double c1 = std::cos(w1), c2 = std::cos(w2);
    // The recurrence is sin(x + w) = 2 cos(w) sin(x) - sin(x - w), so it needs the current sample
    // (`a`) and the one before it (`b`) to start.
    double s1a = std::sin(ph1), s1b = std::sin(ph1 - w1), s2a = std::sin(ph2), s2b = std::sin(ph2 - w2);
    const double g = std::exp(-rate / kRate);
    double env = a * 0.5;
    for (std::size_t i = 0; i < n; ++i) {
      y[i] += static_cast<float>(env * (s1a + s2a));
      const double n1 = 2 * c1 * s1a - s1b, n2 = 2 * c2 * s2a - s2b;
      // The old value must move to `b` before `a` is overwritten.
      s1b = s1a, s1a = n1, s2b = s2a, s2a = n2;
      env *= g;
    }
  }
  if (st.strike > 0) {
    Biquad band(Biquad::Type::BandPass, std::min(hz * 2.5, 9000.0), 1.5);
    const std::size_t m = std::min(n, samplesOf(0.03));
    for (std::size_t i = 0; i < m; ++i) {
      const double t = static_cast<double>(i) / kRate;
      y[i] += static_cast<float>(st.strike * 2 * band.process(static_cast<float>(rng.bipolar())) * std::exp(-t / 0.004));
    }
  }
  // The partials start at random phases, so their sum rarely begins at zero; a 1 ms ramp removes
  // the click.
  const std::size_t rise = std::min(n, samplesOf(0.001));
  for (std::size_t i = 0; i < rise; ++i) y[i] *= static_cast<float>(i) / static_cast<float>(rise);
  closeTail(y, 40);
  return y;
}

Mono gong(Rng& rng, double hz, double seconds) {
  const std::size_t n = samplesOf(seconds);
  Mono y(n, 0.f);
  constexpr int parts = 24;
  for (int k = 0; k < parts; ++k) {
    // The jitter keeps the partials from being evenly spaced. For k = 10 the ratio is 4.7 give or
    // take 0.08, the amplitude 0.22 and the swell time 0.46 s.
    const double ratio = 1 + k * 0.37 + rng.range(-0.08, 0.08);
    const double f = hz * ratio;
    const double amp = 1.0 / (1 + 0.35 * k);
    const double bloom = 0.01 + 0.045 * k;  // upper partials swell after the strike
    const double tau = seconds * 0.28 / (1 + 0.06 * k);
    double phase = rng.uniform();
    for (std::size_t i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / kRate;
      phase += f * (1 - 0.004 * std::exp(-t / 0.4)) / kRate;  // a slight settling of pitch
      // The swell factor is 0 at t = 0, so the partials need no separate attack ramp in spite of
      // their random phases.
      y[i] += static_cast<float>(amp * (1 - std::exp(-t / bloom)) * std::exp(-t / tau) * std::sin(kTwoPi * phase));
    }
  }
  Biquad thud(Biquad::Type::LowPass, 400, 0.7);
  for (std::size_t i = 0; i < std::min(n, samplesOf(0.05)); ++i) {
    const double t = static_cast<double>(i) / kRate;
    y[i] += static_cast<float>(3 * thud.process(static_cast<float>(rng.bipolar())) * std::exp(-t / 0.01));
  }
  closeTail(y, 50);
  return y;
}

Mono whoosh(Rng& rng, double seconds, double fromHz, double toHz, double q, double peakAt) {
  const std::size_t n = samplesOf(seconds);
  Mono y(n, 0.f);
  Biquad a, b;
  OnePoleLowPass air(5000);
  // Keeps both divisions in the envelope below away from zero.
  peakAt = std::clamp(peakAt, 0.05, 0.95);
  for (std::size_t i = 0; i < n; ++i) {
    const double u = static_cast<double>(i) / static_cast<double>(std::max<std::size_t>(1, n - 1));
    // Filter coefficients are refreshed only every 16 samples to save work. The refresh at i = 0
    // also sets both filters before their first use.
    if (i % 16 == 0) {
      // The sweep is geometric, so both ends must be positive: from 200 to 3200 Hz it passes 800
      // Hz halfway.
      const double f = fromHz * std::pow(toHz / fromHz, u);
      a.set(Biquad::Type::BandPass, f, q);
      b.set(Biquad::Type::BandPass, f * 1.12, q * 0.8);
    }
    // The two halves meet at 1 at `peakAt` and reach 0 at the ends, so no closing fade is needed.
    const double env = u < peakAt ? std::pow(std::sin(kPi / 2 * u / peakAt), 2)
                                  : std::pow(std::cos(kPi / 2 * (u - peakAt) / (1 - peakAt)), 2);
    const auto x = static_cast<float>(rng.bipolar());
    y[i] = static_cast<float>(env * (1.5 * b.process(a.process(x)) * std::sqrt(q) + 0.08 * air.process(x)));
  }
  return y;
}

// The ends are not faded, so a caller that needs a silent edge has to shape it.
Mono rumble(Rng& rng, double seconds, double cutoffHz) {
  const std::size_t n = samplesOf(seconds);
  Mono y(n, 0.f);
  Biquad lp1(Biquad::Type::LowPass, cutoffHz, 0.9), lp2(Biquad::Type::LowPass, cutoffHz, 0.6);
  OnePoleLowPass swell(5);
  for (std::size_t i = 0; i < n; ++i) {
    const double s = 0.6 + 6 * swell.process(static_cast<float>(rng.bipolar()));
    // The floor of 0.2 keeps the swell from silencing the rumble or turning it negative.
    y[i] = static_cast<float>(std::max(0.2, s) * lp2.process(lp1.process(static_cast<float>(rng.bipolar()))));
  }
  return y;
}

// Glides through the segments in order, each one's values being the target reached at its end. An
// empty list returns before `segs[0]` is touched.
Mono voice(Rng& rng, const std::vector<VoiceSegment>& segs) {
  double total = 0;
  for (const auto& s : segs) total += s.seconds;
  const std::size_t n = samplesOf(total);
  Mono y(n, 0.f);
  if (segs.empty()) return y;
  Biquad f1, f2, f3, fric;
  double phase = 0;
  std::size_t seg = 0;
  double segStart = 0;
  // The first segment has no predecessor, so it starts from its own targets and holds them steady.
  VoiceSegment from = segs[0];
  VoiceSegment cur = segs[0];
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    // A loop and not a single test, so segments shorter than one sample are stepped over. The last
    // segment is never left.
    while (seg + 1 < segs.size() && t >= segStart + segs[seg].seconds) {
      segStart += segs[seg].seconds;
      from = segs[seg];
      ++seg;
    }
    const VoiceSegment& to = segs[seg];
    const double u = std::clamp((t - segStart) / to.seconds, 0.0, 1.0);
    // Eases in and out, so the glide has no corner at segment borders: a quarter of the way
    // through, k is 0.16.
    const double k = u * u * (3 - 2 * u);
    auto mix = [k](double a, double b) { return a + (b - a) * k; };
    // `noiseHz` switches at once instead of gliding, since a value of 0 selects aspiration and is
    // not a frequency to blend from.
    cur = {to.seconds, mix(from.f1, to.f1), mix(from.f2, to.f2), mix(from.f3, to.f3), mix(from.voice, to.voice),
           mix(from.noise, to.noise), to.noiseHz, mix(from.pitch, to.pitch)};
    if (i % 32 == 0) {
      // Dividing the centre by a constant to get Q holds the bandwidth near 90, 110 and 150 Hz
      // while the formants move.
      f1.set(Biquad::Type::BandPass, cur.f1, cur.f1 / 90);
      f2.set(Biquad::Type::BandPass, cur.f2, cur.f2 / 110);
      f3.set(Biquad::Type::BandPass, cur.f3, cur.f3 / 150);
      if (cur.noiseHz > 0) fric.set(Biquad::Type::BandPass, cur.noiseHz, 1.5);
    }
    const double pitch = cur.pitch * (1 + 0.01 * std::sin(kTwoPi * 6 * t) + 0.004 * rng.bipolar());
    phase += pitch / kRate;
    phase -= std::floor(phase);
    double glottal = 0;
    // Harmonics stop around 4500 Hz, so a pitch of 150 Hz sums 30 of them. The pitch must stay
    // positive.
    const int harmonics = std::max(1, static_cast<int>(4500 / pitch));
    for (int h = 1; h <= harmonics; ++h) glottal += std::sin(kTwoPi * h * phase) / h;
    const auto noise = static_cast<float>(rng.bipolar());
    // Aspiration joins the glottal source and is coloured by the formants; frication bypasses them
    // through its own band. The noise is drawn either way, so the random sequence does not depend
    // on the branch.
    const bool aspirated = cur.noiseHz <= 0;
    const auto source = static_cast<float>(cur.voice * glottal * 0.5 + (aspirated ? cur.noise * noise : 0.0));
    double out = 1.0 * f1.process(source) + 0.7 * f2.process(source) + 0.35 * f3.process(source);
    if (!aspirated) out += cur.noise * 1.5 * fric.process(noise);
    y[i] = static_cast<float>(out);
  }
  fadeEdges(y, 3, 30);
  return y;
}

}  // namespace assetgen::audio
