// The pitched voices: bass, lead and the arpeggio's pluck. Each is built from harmonics whose
// filter and level settle before the loop starts; the loop then repeats whole cycles.
#include <algorithm>
#include <cmath>

#include "tools/song/instruments.h"
#include "tools/song/sounds/tuning.h"
#include "tools/song/synth/additive.h"
#include "tools/song/synth/pcm8.h"

namespace song {
namespace {

using synth::Signal;

double Attack(double t, double seconds) {
  return std::min(1.0, t / seconds);
}

}  // namespace

s3m::Instrument Bass() {
  // Rendered two octaves below C of octave 4 with 168 samples a cycle, so that the score writes
  // bass notes at their real pitch.
  constexpr int kCycle = 168;
  static constexpr double kSettle = 0.25;
  const uint32_t c2 = C2SpeedFor(kCycle * NoteHz(2, 0), NoteHz(2, 0));
  const double rate = c2 / 4.0;
  const size_t head = static_cast<size_t>(kSettle * rate);
  Signal x(head + 2 * kCycle, 0.0);
  synth::AddPartials(x, kCycle, rate, {1}, [](int k, double hz, double t) {
    const double s = std::min(t, kSettle);
    const double cutoff = 300 + 2600 * std::exp(-s / 0.055);
    const double resonance = 0.4 + 1.4 * std::exp(-s / 0.12);
    const double level = (0.72 + 0.28 * std::exp(-s / 0.09)) * Attack(t, 0.002);
    const double spectrum = 0.7 * synth::SawHarmonic(k) + 0.3 * synth::SquareHarmonic(k);
    return level * spectrum * (k == 1 ? 1.4 : 1.0) * synth::LowPassGain(hz, cutoff, resonance);
  });
  return synth::Looped({"bass", "BASS.SMP", c2, 56}, x, head);
}

s3m::Instrument Lead() {
  // Three saws 13 cents apart, rendered at C of octave 5 with 42 samples a cycle: the loop of
  // 5,376 samples holds 127, 128 and 129 of their cycles.
  constexpr int kCycle = 42;
  constexpr int kLoop = kCycle * 128;
  static constexpr double kSettle = 0.06;
  const uint32_t c2 = C2SpeedFor(kCycle * NoteHz(5, 0), NoteHz(5, 0));
  const double rate = 2.0 * c2;
  const size_t head = static_cast<size_t>(kSettle * rate);
  Signal x(head + kLoop, 0.0);
  auto shape = [](int k, double hz, double t) {
    const double s = std::min(t, kSettle);
    const double cutoff = 3200 + 3500 * std::exp(-s / 0.03);
    const double spectrum = 0.75 * synth::SawHarmonic(k) + 0.25 * synth::SquareHarmonic(k);
    return Attack(t, 0.003) * spectrum * synth::LowPassGain(hz, cutoff, 0.5);
  };
  synth::AddPartials(x, kLoop, rate, {128, 0.5, 0.0}, shape);
  synth::AddPartials(x, kLoop, rate, {129, 0.35, 0.31}, shape);
  synth::AddPartials(x, kLoop, rate, {127, 0.35, 0.67}, shape);
  return synth::Looped({"lead", "LEAD.SMP", c2, 44}, x, head);
}

s3m::Instrument Pluck() {
  // A square-ish pluck that falls to a quiet sustain: the arpeggio command keeps it sounding.
  constexpr int kCycle = 42;
  static constexpr double kSettle = 0.22;
  const uint32_t c2 = C2SpeedFor(kCycle * NoteHz(5, 0), NoteHz(5, 0));
  const double rate = 2.0 * c2;
  const size_t head = static_cast<size_t>(kSettle * rate);
  Signal x(head + 4 * kCycle, 0.0);
  synth::AddPartials(x, kCycle, rate, {1}, [](int k, double hz, double t) {
    const double s = std::min(t, kSettle);
    const double cutoff = 2000 + 6500 * std::exp(-s / 0.045);
    const double level = (0.38 + 0.62 * std::exp(-s / 0.06)) * Attack(t, 0.002);
    const double spectrum = 0.6 * synth::SquareHarmonic(k) + 0.4 * synth::SawHarmonic(k);
    return level * spectrum * synth::LowPassGain(hz, cutoff, 0.7);
  });
  return synth::Looped({"pluck", "PLUCK.SMP", c2, 40}, x, head);
}

}  // namespace song
