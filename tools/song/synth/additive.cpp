/*
 * Adds shaped sine partials to a sample, with phases that repeat exactly over the loop, and
 * supplies the low-pass gain curve that shapes can apply to each partial.
 */
#include "tools/song/synth/additive.h"

#include <cmath>
#include <cstdint>

#include "tools/song/synth/filters.h"

namespace synth {

void AddPartials(std::vector<double>& out, int loopLength, double rate, const Oscillator& osc,
                 const HarmonicShape& shape) {
  const double fundamental = osc.cyclesPerLoop * rate / loopLength;
  const int64_t length = static_cast<int64_t>(out.size());
  // Stopping at 45 % of the rate keeps partials below half the rate, where they would alias. The
  // bass, at 65.4 Hz and rate 27307, gets 187 of them.
  for (int k = 1; k * fundamental < 0.45 * rate; ++k) {
    const double hz = k * fundamental;
    const int64_t cycles = static_cast<int64_t>(k) * osc.cyclesPerLoop;
    // Scaling the offset by k shifts the whole waveform in time instead of changing its shape.
    const double phase = k * osc.phase;
    for (int64_t i = 0; i < length; ++i) {
      const double a = shape(k, hz, i / rate);
      if (a == 0) continue;
      // The phase is taken modulo the loop in integers, so every loop repeats exactly.
      const double turns = static_cast<double>((cycles * i) % loopLength) / loopLength + phase;
      out[i] += osc.level * a * std::sin(2 * kPi * turns);
    }
  }
}

double LowPassGain(double hz, double cutoff, double resonance, int order) {
  // At the cutoff r is 1, so order 2 and resonance 0.5 give 0.707 * 1.5 = 1.06.
  const double r = hz / cutoff;
  const double rolloff = 1 / std::sqrt(1 + std::pow(r, 2 * order));
  const double peak = 1 + resonance * std::exp(-std::pow((r - 1) * 4, 2));
  return rolloff * peak;
}

}  // namespace synth
