// The synthesised samples: in tune at their C2 speeds, free of DC, and without clicks at their
// loop points, their start or their end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "tools/song/instruments.h"

namespace {

const std::vector<s3m::Instrument>& All() {
  static const std::vector<s3m::Instrument> all = song::BuildInstruments();
  return all;
}

int Signed(uint8_t b) {
  return b - 128;
}

TEST(SongSamples, AreNumberedAsThePatternsNameThem) {
  ASSERT_EQ(All().size(), static_cast<size_t>(song::kInstrumentCount));
  EXPECT_EQ(All()[song::kKick - 1].name, "kick");
  EXPECT_EQ(All()[song::kNoise - 1].name, "noise");
}

TEST(SongSamples, LoopsJoinWithoutAStep) {
  for (const s3m::Instrument& ins : All()) {
    if (!ins.looped) continue;
    // The step across the loop point is no larger than the steps inside the loop.
    int largest = 0;
    for (uint32_t i = ins.loopBegin + 1; i < ins.loopEnd; ++i)
      largest = std::max(largest, std::abs(Signed(ins.data[i]) - Signed(ins.data[i - 1])));
    const int seam = std::abs(Signed(ins.data[ins.loopBegin]) - Signed(ins.data[ins.loopEnd - 1]));
    EXPECT_LE(seam, largest) << ins.name;
    // The byte after the loop repeats its first, for the card's interpolation.
    EXPECT_EQ(ins.data[ins.loopEnd], ins.data[ins.loopBegin]) << ins.name;
  }
}

TEST(SongSamples, CarryNoDcOffset) {
  for (const s3m::Instrument& ins : All()) {
    const uint32_t from = ins.looped ? ins.loopBegin : 0;
    const uint32_t to = ins.looped ? ins.loopEnd : static_cast<uint32_t>(ins.data.size());
    double sum = 0;
    for (uint32_t i = from; i < to; ++i) sum += Signed(ins.data[i]);
    EXPECT_LT(std::fabs(sum / (to - from)), 0.5) << ins.name;
  }
}

TEST(SongSamples, OneShotsStartAndEndOnSilence) {
  for (const s3m::Instrument& ins : All()) {
    EXPECT_EQ(ins.data.front(), 0x80) << ins.name;
    if (ins.looped) continue;
    for (size_t i = ins.data.size() - 8; i < ins.data.size(); ++i)
      EXPECT_EQ(ins.data[i], 0x80) << ins.name;
    // and fade in there: no first step above a tenth of full scale
    EXPECT_LT(std::abs(Signed(ins.data[1])), 13) << ins.name;
  }
}

TEST(SongSamples, UseMostOfThe8Bits) {
  for (const s3m::Instrument& ins : All()) {
    int peak = 0;
    for (uint8_t b : ins.data) peak = std::max(peak, std::abs(Signed(b)));
    EXPECT_GE(peak, 100) << ins.name;
  }
}

// The fundamental of a loop in cycles per sample, from the autocorrelation's best lag.
double LoopCyclesPerSample(const s3m::Instrument& ins, double expected) {
  const int n = static_cast<int>(ins.loopEnd - ins.loopBegin);
  auto at = [&](int i) { return Signed(ins.data[ins.loopBegin + (i % n)]); };
  const int guess = static_cast<int>(std::lround(1 / expected));
  double best = -1e18;
  int bestLag = guess;
  for (int lag = guess * 9 / 10; lag <= guess * 11 / 10; ++lag) {
    double c = 0;
    for (int i = 0; i < n; ++i) c += at(i) * at(i + lag);
    if (c > best) best = c, bestLag = lag;
  }
  // Refine between whole lags with a parabola through the neighbours.
  auto corr = [&](int lag) {
    double c = 0;
    for (int i = 0; i < n; ++i) c += at(i) * at(i + lag);
    return c;
  };
  const double l = corr(bestLag - 1), m = corr(bestLag), r = corr(bestLag + 1);
  const double shift = 0.5 * (l - r) / (l - 2 * m + r);
  return 1 / (bestLag + shift);
}

TEST(SongSamples, TunedSamplesPlayCAtNoteC) {
  // Note C of octave 4 plays a sample at its C2 speed; the tuned ones then sound a C (the bass
  // two octaves lower).
  constexpr double kC4 = 261.6255653;
  struct Tuned {
    song::Instrument instrument;
    double hz;
  };
  for (const Tuned& t : {Tuned{song::kBass, kC4 / 4}, Tuned{song::kLead, kC4},
                         Tuned{song::kPluck, kC4}, Tuned{song::kPad, kC4}}) {
    const s3m::Instrument& ins = All()[t.instrument - 1];
    const double hz = LoopCyclesPerSample(ins, t.hz / ins.c2Speed) * ins.c2Speed;
    EXPECT_NEAR(1200 * std::log2(hz / t.hz), 0, 3) << ins.name << " plays " << hz << " Hz";
  }
}

}  // namespace
