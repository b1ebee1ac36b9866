/*
 * Finishes a floating-point signal and packs it into an instrument. OneShot filters out the
 * offset, fades both ends and pads with silence, while Looped leaves the signal as it is and
 * copies the start of the loop behind its end. Both finish in ToPcm8, which scales by the largest
 * value in the buffer, so a caller's absolute level is lost and only the balance within the signal
 * counts.
 */
#include "tools/song/synth/pcm8.h"

#include <algorithm>
#include <cmath>

#include "tools/song/synth/filters.h"

namespace synth {
namespace {

constexpr size_t kGuardBytes = 8;

}  // namespace

void RemoveDc(Signal& x) {
  if (x.empty()) return;
  double sum = 0;
  for (double v : x) sum += v;
  const double mean = sum / static_cast<double>(x.size());
  for (double& v : x) v -= mean;
}

void FadeIn(Signal& x, size_t samples) {
  samples = std::min(samples, x.size());
  for (size_t i = 0; i < samples; ++i) x[i] *= static_cast<double>(i) / samples;
}

void FadeOut(Signal& x, size_t samples) {
  samples = std::min(samples, x.size());
  const size_t start = x.size() - samples;
  for (size_t i = 0; i < samples; ++i) {
    // The factor runs from 1 down to 1 / samples and is then squared, so the last sample is tiny
    // but not forced to zero.
    const double t = static_cast<double>(samples - i) / samples;
    x[start + i] *= t * t;
  }
}

double Peak(const Signal& x) {
  double peak = 0;
  for (double v : x) peak = std::max(peak, std::fabs(v));
  return peak;
}

void Saturate(Signal& x, double drive) {
  for (double& v : x) v = std::tanh(v * drive) / drive;
}

std::vector<uint8_t> ToPcm8(const Signal& x, double peak) {
  const double p = Peak(x);
  // At peak 0.95 the loudest sample lands 121 steps from the centre, at byte 249 or 7. An empty or
  // silent signal takes scale 0, which avoids dividing by zero and leaves any samples at 128.
  const double scale = p > 0 ? peak * 127 / p : 0;
  std::vector<uint8_t> out;
  out.reserve(x.size());
  for (double v : x) {
    const long q = std::lround(v * scale) + 128;
    out.push_back(static_cast<uint8_t>(std::clamp(q, 0L, 255L)));
  }
  return out;
}

s3m::Instrument OneShot(const SampleInfo& info, Signal x) {
  // A high pass far below the music rather than a subtracted mean: the sample still starts on
  // silence, and a drum's first lobe leaves no offset in the tail.
  OnePole dcBlock(12, info.c2Speed);
  for (double& v : x) v = dcBlock.HighPass(v);
  // Half a millisecond: 11 samples at 22050.
  FadeIn(x, info.c2Speed / 2000);
  FadeOut(x, std::min<size_t>(x.size() / 8, 256));
  x.insert(x.end(), kGuardBytes, 0.0);
  s3m::Instrument ins;
  ins.name = info.name;
  ins.fileName = info.fileName;
  ins.data = ToPcm8(x, info.peak);
  ins.volume = info.volume;
  ins.c2Speed = info.c2Speed;
  return ins;
}

s3m::Instrument Looped(const SampleInfo& info, Signal x, size_t loopBegin) {
  // Taken before the guard bytes are added, so they stay outside the loop. loopBegin must be below
  // this; a loop shorter than the guard repeats, as the copy then reads bytes it has just added.
  const size_t loopEnd = x.size();
  for (size_t i = 0; i < kGuardBytes; ++i) x.push_back(x[loopBegin + i]);
  s3m::Instrument ins;
  ins.name = info.name;
  ins.fileName = info.fileName;
  ins.data = ToPcm8(x, info.peak);
  ins.looped = true;
  ins.loopBegin = static_cast<uint32_t>(loopBegin);
  ins.loopEnd = static_cast<uint32_t>(loopEnd);
  ins.volume = info.volume;
  ins.c2Speed = info.c2Speed;
  return ins;
}

}  // namespace synth
