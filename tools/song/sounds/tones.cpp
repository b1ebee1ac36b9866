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
  // Note C-4 plays C of octave 2: the bass sounds two octaves below its written notes, as
  // tracker basses do, and its notes play at steps of 0.4 to 1.5 samples a frame.
  static constexpr double kSettle = 0.18;
  const double rate = kBassC2;
  const double hz = NoteHz(2, 0);
  const int loop = LoopLength(rate, hz, 2);
  const size_t head = static_cast<size_t>(kSettle * rate);
  Signal x(head + loop, 0.0);
  synth::AddPartials(x, loop, rate, {2}, [](int k, double hz, double t) {
    const double s = std::min(t, kSettle);
    const double cutoff = 300 + 2600 * std::exp(-s / 0.055);
    const double resonance = 0.4 + 1.4 * std::exp(-s / 0.12);
    const double level = (0.72 + 0.28 * std::exp(-s / 0.09)) * Attack(t, 0.002);
    const double spectrum = 0.7 * synth::SawHarmonic(k) + 0.3 * synth::SquareHarmonic(k);
    return level * spectrum * (k == 1 ? 1.4 : 1.0) * synth::LowPassGain(hz, cutoff, resonance);
  });
  return synth::Looped({"bass", "BASS.SMP", kBassC2, 56}, x, head);
}

s3m::Instrument Lead() {
  // Three saws 13 cents apart, rendered at C of octave 5: the loop holds 127, 128 and 129 of
  // their cycles.
  static constexpr double kSettle = 0.06;
  const double rate = 2.0 * kLeadC2;
  const int loop = LoopLength(rate, NoteHz(5, 0), 128);
  const size_t head = static_cast<size_t>(kSettle * rate);
  Signal x(head + loop, 0.0);
  auto shape = [](int k, double hz, double t) {
    const double s = std::min(t, kSettle);
    const double cutoff = 3200 + 3500 * std::exp(-s / 0.03);
    const double spectrum = 0.75 * synth::SawHarmonic(k) + 0.25 * synth::SquareHarmonic(k);
    return Attack(t, 0.003) * spectrum * synth::LowPassGain(hz, cutoff, 0.5);
  };
  synth::AddPartials(x, loop, rate, {128, 0.5, 0.0}, shape);
  synth::AddPartials(x, loop, rate, {129, 0.35, 0.31}, shape);
  synth::AddPartials(x, loop, rate, {127, 0.35, 0.67}, shape);
  return synth::Looped({"lead", "LEAD.SMP", kLeadC2, 44}, x, head);
}

s3m::Instrument Pluck() {
  // A square-ish pluck that falls to a quiet sustain: the arpeggio command keeps it sounding.
  static constexpr double kSettle = 0.22;
  const double rate = 2.0 * kPluckC2;
  const int loop = LoopLength(rate, NoteHz(5, 0), 16);
  const size_t head = static_cast<size_t>(kSettle * rate);
  Signal x(head + loop, 0.0);
  synth::AddPartials(x, loop, rate, {16}, [](int k, double hz, double t) {
    const double s = std::min(t, kSettle);
    const double cutoff = 2000 + 6500 * std::exp(-s / 0.045);
    const double level = (0.38 + 0.62 * std::exp(-s / 0.06)) * Attack(t, 0.002);
    const double spectrum = 0.6 * synth::SquareHarmonic(k) + 0.4 * synth::SawHarmonic(k);
    return level * spectrum * synth::LowPassGain(hz, cutoff, 0.7);
  });
  return synth::Looped({"pluck", "PLUCK.SMP", kPluckC2, 40}, x, head);
}

}  // namespace song
