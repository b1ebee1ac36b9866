// Hats and the crash: six detuned square waves (the classic drum machine's metal) mixed with
// noise and filtered high.
#include <array>
#include <cmath>

#include "tools/song/instruments.h"
#include "tools/song/synth/filters.h"
#include "tools/song/synth/pcm8.h"
#include "tools/song/synth/rng.h"

namespace song {
namespace {

using synth::Biquad;
using synth::Signal;

// Each of the six partials is a phase counter turned into +1 or -1 by which half of its cycle it
// is in. The two weights sum to 1, so the result stays within -1 to 1 for a noiseMix between 0 and
// 1.
Signal Metal(double rate, double seconds, double pitch, double noiseMix, uint32_t seed) {
  constexpr std::array<double, 6> kRatios = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
  Signal x(static_cast<size_t>(rate * seconds), 0.0);
  synth::Rng rng(seed);
  std::array<double, 6> phase{};
  for (size_t i = 0; i < x.size(); ++i) {
    double m = 0;
    for (size_t k = 0; k < kRatios.size(); ++k) {
      phase[k] += kRatios[k] * pitch / rate;
      // Keeps the phase in [0, 1), which the half-cycle test below relies on. At pitch 1.6 and
      // 32000 Hz the first partial moves 205.3 * 1.6 / 32000 = 0.0103 cycles a sample.
      phase[k] -= std::floor(phase[k]);
      m += phase[k] < 0.5 ? 1 : -1;
    }
    x[i] = (1 - noiseMix) * m / 6 + noiseMix * rng.Bipolar();
  }
  return x;
}

template <class Envelope>
Signal Cymbal(double rate, double seconds, double pitch, double noiseMix, double highPass,
              uint32_t seed, Envelope envelope) {
  Signal x = Metal(rate, seconds, pitch, noiseMix, seed);
  // Two equal high passes in series double the slope. They must be separate objects, because each
  // keeps its own history of past samples.
  Biquad hp1(Biquad::Kind::kHighPass, highPass, 0.7, rate);
  Biquad hp2(Biquad::Kind::kHighPass, highPass, 0.7, rate);
  Biquad ring(Biquad::Kind::kBandPass, highPass * 1.5, 1.2, rate);
  for (size_t i = 0; i < x.size(); ++i) {
    const double h = hp2(hp1(x[i]));
    // The ring is fed from the filtered signal, so it adds a peak at 1.5 times the cutoff (10500
    // Hz for the closed hat) without bringing the lows back.
    x[i] = (0.7 * h + 0.5 * ring(h)) * envelope(i / rate);
  }
  return x;
}

}  // namespace

s3m::Instrument HatClosed() {
  constexpr double kRate = 32000;
  Signal x = Cymbal(kRate, 0.075, 1.6, 0.45, 7000, 0x48415443,
                    [](double t) { return std::min(1.0, t / 0.0005) * std::exp(-t / 0.016); });
  return synth::OneShot({"closed hat", "HATC.SMP", static_cast<uint32_t>(kRate), 36}, x);
}

s3m::Instrument HatOpen() {
  constexpr double kRate = 28000;
  Signal x = Cymbal(kRate, 0.26, 1.6, 0.45, 6500, 0x4841544F,
                    [](double t) { return std::min(1.0, t / 0.0008) * std::exp(-t / 0.09); });
  return synth::OneShot({"open hat", "HATO.SMP", static_cast<uint32_t>(kRate), 34}, x);
}

s3m::Instrument Crash() {
  constexpr double kRate = 20000;
  Signal x = Cymbal(kRate, 0.85, 2.3, 0.6, 3500, 0x43524153, [](double t) {
    // The weights 0.6 and 0.4 sum to 1. At 0.85 s the slow part is still near 0.04, so the fade in
    // OneShot is what ends the sample quietly.
    return std::min(1.0, t / 0.001) * (0.6 * std::exp(-t / 0.08) + 0.4 * std::exp(-t / 0.38));
  });
  return synth::OneShot({"crash", "CRASH.SMP", static_cast<uint32_t>(kRate), 40}, x);
}

}  // namespace song
