// Periodic tones built from their harmonics. Every partial of an oscillator completes a whole
// number of cycles in loopLength samples, so a loop over loopLength samples (or any multiple of
// it) joins without a click, however the harmonics were shaped before the loop.
#pragma once

#include <functional>
#include <vector>

namespace synth {

struct Oscillator {
  int cyclesPerLoop;  // cycles of the fundamental in loopLength samples
  double level = 1;
  double phase = 0;  // of the fundamental, in cycles
};

// Amplitude of harmonic k (1-based) at frequency hz, at time seconds from the sample start.
using HarmonicShape = std::function<double(int k, double hz, double seconds)>;

// Adds the oscillator's harmonics below 45 % of the rate to out (its length is kept).
void AddPartials(std::vector<double>& out, int loopLength, double rate, const Oscillator& osc,
                 const HarmonicShape& shape);

// Common spectra.
inline double SawHarmonic(int k) {
  return 1.0 / k;
}
inline double SquareHarmonic(int k) {
  return k % 2 ? 1.0 / k : 0.0;
}

// Gain of a resonant low pass at hz (cutoff, resonance peak height above 1 at the cutoff).
double LowPassGain(double hz, double cutoff, double resonance, int order = 2);

}  // namespace synth
