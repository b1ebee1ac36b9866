// A loop of band-passed noise for risers and sweeps: the score slides its pitch and volume.
#include "tools/song/instruments.h"
#include "tools/song/synth/filters.h"
#include "tools/song/synth/pcm8.h"
#include "tools/song/synth/rng.h"

namespace song {

s3m::Instrument Noise() {
  constexpr double kRate = 22050;
  constexpr size_t kLoop = 4096;
  synth::Rng rng(0x4E4F4953);
  synth::Signal white(kLoop);
  for (double& v : white) v = rng.Bipolar();
  // Filtering the loop over and over until the filter's state repeats makes the output periodic:
  // the last pass is a seamless loop.
  synth::Biquad band(synth::Biquad::Kind::kBandPass, 2600, 0.6, kRate);
  synth::Biquad low(synth::Biquad::Kind::kLowPass, 6000, 0.7, kRate);
  synth::Signal x(kLoop);
  for (int pass = 0; pass < 4; ++pass)
    for (size_t i = 0; i < kLoop; ++i) x[i] = low(band(white[i]));
  synth::RemoveDc(x);
  // A short fade-in in front: the loop's own last bytes, so that the head runs into the loop.
  constexpr size_t kHead = 256;
  synth::Signal head(x.end() - kHead, x.end());
  synth::FadeIn(head, kHead);
  head.insert(head.end(), x.begin(), x.end());
  return synth::Looped({"noise", "NOISE.SMP", static_cast<uint32_t>(kRate), 32}, head, kHead);
}

}  // namespace song
