// Turns a shaped signal into an instrument: normalised, free of DC, faded where it must not
// click, and stored as 8-bit unsigned samples (0x80 is silence).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/s3m/module.h"

namespace synth {

using Signal = std::vector<double>;

void RemoveDc(Signal& x);
void FadeIn(Signal& x, size_t samples);
void FadeOut(Signal& x, size_t samples);
double Peak(const Signal& x);
// Soft saturation that keeps small signals as they are.
void Saturate(Signal& x, double drive);

// 8-bit unsigned, the loudest sample at peak (0..1) of full scale.
std::vector<uint8_t> ToPcm8(const Signal& x, double peak);

struct SampleInfo {
  std::string name;
  std::string fileName;
  uint32_t c2Speed;
  uint8_t volume;
  double peak = 0.95;
};

// A sample that plays once. It ends on silence, followed by a few silent bytes, so that a card
// that reads a little past the end hears nothing.
s3m::Instrument OneShot(const SampleInfo& info, Signal x);

// A sample that loops over [loopBegin, end of x). The bytes after the loop repeat the loop's
// first ones, so that interpolation across the loop end reads the right neighbours.
s3m::Instrument Looped(const SampleInfo& info, Signal x, size_t loopBegin);

}  // namespace synth
