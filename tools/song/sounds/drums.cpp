// Kick, snare, clap and tom: pitched bodies with noise on top.
#include <cmath>

#include "tools/song/instruments.h"
#include "tools/song/synth/filters.h"
#include "tools/song/synth/pcm8.h"
#include "tools/song/synth/rng.h"

namespace song {
namespace {

using synth::Biquad;
using synth::kPi;
using synth::Signal;

// The buffer's size fixes the length of the drum: AddSweep and the noise loops only add to samples
// that are already there.
Signal Silence(double rate, double seconds) {
  return Signal(static_cast<size_t>(rate * seconds), 0.0);
}

// A sine whose pitch falls along pitch(t); it starts at phase 0, so on silence.
template <class Pitch, class Envelope>
void AddSweep(Signal& x, double rate, Pitch pitch, Envelope envelope, double level) {
  double phase = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    const double t = i / rate;
    x[i] += level * envelope(t) * std::sin(2 * kPi * phase);
    // Summing pitch(t) / rate gives a continuous phase while the pitch moves. Multiplying the
    // current pitch by t instead would bend the sweep to other frequencies. The step comes after
    // the sample is written, so the first one uses phase 0.
    phase += pitch(t) / rate;
  }
}

}  // namespace

s3m::Instrument Kick() {
  constexpr double kRate = 22050;
  Signal x = Silence(kRate, 0.32);
  // The pitch starts at 47 + 125 + 260 = 432 Hz. After 20 ms the fast term is nearly gone and it
  // is near 110 Hz, on its way to 47.
  AddSweep(
      x, kRate,
      [](double t) { return 47 + 125 * std::exp(-t / 0.028) + 260 * std::exp(-t / 0.004); },
      [](double t) { return std::min(1.0, t / 0.0015) * std::exp(-t / 0.15); }, 1.0);
  synth::Rng rng(0x4B49434B);
  Biquad click(Biquad::Kind::kLowPass, 4500, 0.7, kRate);
  for (size_t i = 0; i < x.size(); ++i)
    x[i] += 0.35 * click(rng.Bipolar()) * std::exp(-(i / kRate) / 0.002);
  // Saturating after the click is added bends body and click together. The output cannot pass 1 /
  // 1.8 = 0.56, but OneShot rescales to its own peak, so only the change of shape remains.
  synth::Saturate(x, 1.8);
  return synth::OneShot({"kick", "KICK.SMP", static_cast<uint32_t>(kRate), 64}, x);
}

s3m::Instrument Snare() {
  constexpr double kRate = 22050;
  Signal x = Silence(kRate, 0.26);
  // No attack ramp is needed here, as the sine itself starts at zero; the noise below does need
  // one.
  AddSweep(
      x, kRate, [](double t) { return 180 + 60 * std::exp(-t / 0.01); },
      [](double t) { return std::exp(-t / 0.045); }, 0.55);
  AddSweep(
      x, kRate, [](double) { return 332.0; }, [](double t) { return std::exp(-t / 0.025); }, 0.25);
  synth::Rng rng(0x534E4152);
  Biquad high(Biquad::Kind::kHighPass, 1400, 0.7, kRate);
  Biquad body(Biquad::Kind::kBandPass, 4200, 0.8, kRate);
  for (size_t i = 0; i < x.size(); ++i) {
    const double t = i / kRate;
    // One draw feeds both filters. A second call would advance the generator and give the two
    // bands unrelated noise.
    const double n = rng.Bipolar();
    // The noise decays over 75 ms against 45 and 25 ms for the two sines, so it makes up most of
    // the tail.
    x[i] += (0.55 * high(n) + 0.45 * body(n)) * std::min(1.0, t / 0.001) * std::exp(-t / 0.075);
  }
  synth::Saturate(x, 1.4);
  return synth::OneShot({"snare", "SNARE.SMP", static_cast<uint32_t>(kRate), 56}, x);
}

s3m::Instrument Clap() {
  constexpr double kRate = 22050;
  Signal x = Silence(kRate, 0.30);
  synth::Rng rng(0x434C4150);
  Biquad band(Biquad::Kind::kBandPass, 1150, 1.4, kRate);
  Biquad air(Biquad::Kind::kHighPass, 2500, 0.7, kRate);
  for (size_t i = 0; i < x.size(); ++i) {
    const double t = i / kRate;
    // Three quick hands, then the room.
    double env = 0;
    // Each hand has a 10 ms window. At t = 0.012 the first has closed and the second gives
    // exp(-0.002 / 0.0035) = 0.56; between 20 and 21 ms the envelope is 0.
    for (double start : {0.0, 0.010, 0.021})
      if (t >= start && t < start + 0.010) env = std::max(env, std::exp(-(t - start) / 0.0035));
    // The tail starts at 0.8 while the third hand has fallen to about 0.08, and taking the larger
    // value avoids a bump where they overlap.
    if (t >= 0.030) env = std::max(env, 0.8 * std::exp(-(t - 0.030) / 0.075));
    const double n = rng.Bipolar();
    // The filters run even where the envelope is 0, so their state is already settled when the
    // next hand starts.
    x[i] = (band(n) * 1.6 + 0.3 * air(n)) * env;
  }
  return synth::OneShot({"clap", "CLAP.SMP", static_cast<uint32_t>(kRate), 48}, x);
}

s3m::Instrument Tom() {
  constexpr double kRate = 16000;
  Signal x = Silence(kRate, 0.36);
  AddSweep(
      x, kRate, [](double t) { return 98 + 70 * std::exp(-t / 0.045); },
      [](double t) { return std::min(1.0, t / 0.001) * std::exp(-t / 0.14); }, 1.0);
  synth::Rng rng(0x544F4D21);
  Biquad thump(Biquad::Kind::kBandPass, 900, 1.0, kRate);
  for (size_t i = 0; i < x.size(); ++i)
    x[i] += 0.3 * thump(rng.Bipolar()) * std::exp(-(i / kRate) / 0.012);
  // The sweep from 168 to 98 Hz and the short noise thump are saturated as one signal, more gently
  // than the kick.
  synth::Saturate(x, 1.3);
  return synth::OneShot({"tom", "TOM.SMP", static_cast<uint32_t>(kRate), 52}, x);
}

}  // namespace song
