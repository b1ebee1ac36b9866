// The modulation effects, tick by tick: vibrato (H, U), waveforms (S3y, S4y), tremolo, tremor,
// arpeggio and retrigger, observed in channel 0's state and on its voice; and the random
// waveform's generator. Row 0 plays C-4 of instrument 1 (volume 40, period 1712); at speed 6
// row 1 is ticks 6..11.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "sound/effect_handlers.h"
#include "sound/player.h"
#include "sound/wave_random.h"
#include "sound/waveforms.h"
#include "support/effect_run.h"

namespace {

using testing_support::At;
using testing_support::Cmd;
using testing_support::EffectSong;
using testing_support::kC4;
using testing_support::kC5;
using testing_support::Note;
using testing_support::NoteAt;
using testing_support::PlayTicks;
using testing_support::S3mEntry;
using testing_support::S3mModule;
using testing_support::Series;
using testing_support::TickSnapshot;
using Ticks = std::vector<TickSnapshot>;
using V = std::vector<int>;

std::vector<S3mEntry> Then(std::vector<S3mEntry> rows) {
  rows.insert(rows.begin(), NoteAt(0, kC4, 1));
  return rows;
}

V Periods(const Ticks& t, size_t first, size_t count = 6) {
  return Series(t, first, count, [](const TickSnapshot& s) { return int(s.channel.period); });
}
V Volumes(const Ticks& t, size_t first, size_t count = 6) {
  return Series(t, first, count, [](const TickSnapshot& s) { return int(s.channel.volume); });
}
V Steps(const Ticks& t, size_t first, size_t count = 6) {
  return Series(t, first, count, [](const TickSnapshot& s) { return int(s.channel.step); });
}

// The vibrato's period for a sine position and depth around 1712, as H swings it.
int Swung(int position, int depth, int shift = 4) {
  return 1712 + ((SineWave[position] * depth) >> shift);
}

struct ModulationCase {
  const char* name;
  std::vector<S3mEntry> entries;
  int ticks;
  std::function<void(const Ticks&)> check;
};

class Modulation : public testing::TestWithParam<ModulationCase> {};

TEST_P(Modulation, PlaysTickByTick) {
  const ModulationCase& c = GetParam();
  c.check(PlayTicks(EffectSong(c.entries), c.ticks));
}

std::string Name(const testing::TestParamInfo<ModulationCase>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    Vibrato, Modulation,
    testing::Values(
        // First tick: position 4, w = 49, (49 x 8) >> 4 = 24.
        ModulationCase{"H48", Then({At(1, Cmd('H'), 0x48)}), 12,
                       [](const Ticks& t) {
                         EXPECT_EQ(Periods(t, 6), (V{1712, 1736, Swung(8, 8), Swung(12, 8),
                                                     Swung(16, 8), Swung(20, 8)}));
                         EXPECT_EQ(t[7].cardFrequency, t[7].channel.step >> 6);
                       }},
        ModulationCase{"U48", Then({At(1, Cmd('U'), 0x48)}), 8,
                       [](const Ticks& t) { EXPECT_EQ(t[7].channel.period, 1713); }},
        ModulationCase{"H00AfterH48GoesOn", Then({At(1, Cmd('H'), 0x48), At(2, Cmd('H'), 0x00)}),
                       14,
                       [](const Ticks& t) {
                         EXPECT_EQ(t[13].channel.vibratoParam, 0x48);
                         EXPECT_EQ(t[13].channel.period, Swung(24, 8));  // the position goes on
                       }},
        ModulationCase{"H06AfterH48KeepsTheSpeed",
                       Then({At(1, Cmd('H'), 0x48), At(2, Cmd('H'), 0x06)}), 14,
                       [](const Ticks& t) {
                         EXPECT_EQ(t[13].channel.vibratoParam, 0x46);
                         EXPECT_EQ(t[13].channel.period, Swung(24, 6));
                       }},
        ModulationCase{"H40HasNoDepth", Then({At(1, Cmd('H'), 0x40)}), 12,
                       [](const Ticks& t) { EXPECT_EQ(Periods(t, 6), V(6, 1712)); }},
        ModulationCase{"HWithANoteStartsAgainAroundIt",
                       Then({At(1, Cmd('H'), 0x48), NoteAt(2, kC5, 0, {}, Cmd('H'), 0x48)}), 14,
                       [](const Ticks& t) {
                         EXPECT_EQ(t[12].channel.basePeriod, 856);
                         EXPECT_EQ(t[13].channel.period, 856 + 24);
                       }},
        ModulationCase{"RowWithoutVibratoReturnsToTheCentre", Then({At(1, Cmd('H'), 0x48)}), 13,
                       [](const Ticks& t) { EXPECT_EQ(t[12].channel.period, 1712); }},
        // The flat wave is -1 everywhere: (-1 x 8) >> 4 = -1.
        ModulationCase{"S32ThenH48", Then({At(1, Cmd('S'), 0x32), At(2, Cmd('H'), 0x48)}), 18,
                       [](const Ticks& t) { EXPECT_EQ(Periods(t, 13, 5), V(5, 1711)); }},
        // y from 4 to 15: the waveform of its low two bits.
        ModulationCase{"S35IsTheRamp", Then({At(1, Cmd('S'), 0x35)}), 7,
                       [](const Ticks& t) { EXPECT_EQ(t[6].channel.vibratoWave, kRampWave); }},
        ModulationCase{"S46IsTheFlatTremolo", Then({At(1, Cmd('S'), 0x46)}), 7,
                       [](const Ticks& t) { EXPECT_EQ(t[6].channel.tremoloWave, kFlatWave); }},
        ModulationCase{"S3CIsTheSine", Then({At(1, Cmd('S'), 0x31), At(2, Cmd('S'), 0x3C)}), 13,
                       [](const Ticks& t) { EXPECT_EQ(t[12].channel.vibratoWave, kSineWave); }}),
    Name);

INSTANTIATE_TEST_SUITE_P(
    Tremolo, Modulation,
    testing::Values(
        ModulationCase{"R48AroundVolume40", Then({At(1, Cmd('R'), 0x48)}), 8,
                       [](const Ticks& t) {
                         EXPECT_EQ(t[7].channel.volume, 40 + ((49 * 8) >> 6));
                         EXPECT_EQ(t[7].cardVolume, 0xD810);  // VolumeTable[46]
                       }},
        // From base 2 the swing's negative half stops at 0 (speed 16: positions up to 60).
        ModulationCase{"R48StopsAt0",
                       {NoteAt(0, kC4, 1, 2), At(1, Cmd('R'), 0x48), At(1, Cmd('A'), 0x10, 1)},
                       6 + 16,
                       [](const Ticks& t) {
                         EXPECT_EQ(t[6 + 2].channel.volume, 2 + ((SineWave[8] * 8) >> 6));
                         EXPECT_EQ(t[6 + 12].channel.volume, 0);  // position 48, w = -127
                       }}),
    Name);

INSTANTIATE_TEST_SUITE_P(
    Arpeggio, Modulation,
    testing::Values(
        // C-4, then E-4 (1356), G-4 (1140), C-4, ... at 44,100 Hz.
        ModulationCase{"J47", Then({At(1, Cmd('J'), 0x47)}), 12,
                       [](const Ticks& t) {
                         EXPECT_EQ(Steps(t, 6), (V{12428, 15690, 18663, 12428, 15690, 18663}));
                         EXPECT_EQ(Periods(t, 6), V(6, 1712));
                       }},
        ModulationCase{"J0CRaisesAnOctave", Then({At(1, Cmd('J'), 0x0C)}), 9,
                       [](const Ticks& t) {
                         EXPECT_EQ(Steps(t, 6, 3), (V{12428, 12428, 24856}));
                       }},
        ModulationCase{"RowAfterAnArpeggioTakesTheNoteBack", Then({At(1, Cmd('J'), 0x47)}), 13,
                       [](const Ticks& t) { EXPECT_EQ(t[12].channel.step, 12428u); }}),
    Name);

std::vector<bool> Restarts(const Ticks& t, size_t first, size_t count) {
  return Series(t, first, count, [](const TickSnapshot& s) { return s.restarted; });
}

INSTANTIATE_TEST_SUITE_P(
    Retrigger, Modulation,
    testing::Values(
        // Speed 9 (A09 on channel 1): ticks 2, 5 and 8, one volume step down each time.
        ModulationCase{
            "Q13", Then({At(1, Cmd('Q'), 0x13), At(1, Cmd('A'), 0x09, 1)}), 6 + 9,
            [](const Ticks& t) {
              EXPECT_EQ(Restarts(t, 6, 9), (std::vector<bool>{0, 0, 1, 0, 0, 1, 0, 0, 1}));
              EXPECT_EQ(Volumes(t, 6, 9), (V{40, 40, 39, 39, 39, 38, 38, 38, 37}));
            }},
        ModulationCase{
            "Q10RetriggersNothing", Then({At(1, Cmd('Q'), 0x10)}), 12,
            [](const Ticks& t) { EXPECT_EQ(Restarts(t, 6, 6), std::vector<bool>(6, false)); }},
        ModulationCase{"Q83KeepsTheVolume", Then({At(1, Cmd('Q'), 0x83)}), 12,
                       [](const Ticks& t) {
                         EXPECT_TRUE(t[8].restarted);
                         EXPECT_EQ(Volumes(t, 6), V(6, 40));
                       }},
        ModulationCase{"QF3DoublesUpToTheCeiling", Then({At(1, Cmd('Q'), 0xF3)}), 12,
                       [](const Ticks& t) {
                         EXPECT_EQ(t[8].channel.volume, 63);
                         EXPECT_EQ(t[8].cardVolume, 0xDF80);
                       }},
        ModulationCase{"Q61TakesTwoThirds", Then({At(1, Cmd('Q'), 0x61)}), 8,
                       [](const Ticks& t) {
                         EXPECT_EQ(Volumes(t, 6, 2), (V{40, 26}));
                       }}),
    Name);

// I11: two ticks on, two off. The off phase mutes the voice (card volume 0x4E20, VolumeTable's
// entry 0) while it plays on, and the channel comes back after it.
INSTANTIATE_TEST_SUITE_P(Tremor, Modulation,
                         testing::Values(ModulationCase{
                             "I11", Then({At(1, Cmd('I'), 0x11), At(1, Cmd('A'), 0x0C, 1)}), 6 + 12,
                             [](const Ticks& t) {
                               const V muted = Series(t, 6, 12, [](const TickSnapshot& s) {
                                 return s.cardVolume == 0x4E20 ? 1 : 0;
                               });
                               EXPECT_EQ(muted, (V{0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0}));
                               for (size_t k = 6; k < t.size(); ++k) EXPECT_TRUE(t[k].running) << k;
                               EXPECT_EQ(t[17].channel.active, 1);
                             }}),
                         Name);

// A vibrato by the whole depth near either end of the period range stops at that end instead of
// wrapping round 16 bits (an octave jump down, or a step beyond what the card's frequency register
// holds). HFF swings by (126 x 15) >> 4 = +118 at position 15 (tick 7) and by
// (-122 x 15) >> 4 = -115 at position 45 (tick 9).
struct PeriodEndCase {
  const char* name;
  uint8_t note;
  uint32_t c2Speed;
  size_t tick;
  int period;
  int cardFrequency;
};

class VibratoAtThePeriodEnds : public testing::TestWithParam<PeriodEndCase> {};

TEST_P(VibratoAtThePeriodEnds, StopsThere) {
  const PeriodEndCase& c = GetParam();
  S3mModule module = EffectSong({NoteAt(0, c.note, 4), At(1, Cmd('H'), 0xFF)});
  module.instruments.push_back({.sample = std::vector<uint8_t>(1000, 0x90),
                                .loopEnd = 1000,
                                .flags = 1,
                                .c2Speed = c.c2Speed});
  const Ticks t = PlayTicks(module, int(c.tick) + 1);
  EXPECT_EQ(t[c.tick].channel.period, c.period);
  EXPECT_EQ(t[c.tick].cardFrequency, c.cardFrequency);
}

INSTANTIATE_TEST_SUITE_P(
    Vibrato, VibratoAtThePeriodEnds,
    testing::Values(
        // B-7 at 8363 Hz is period 113: 113 - 115 stops at 1, whose step the register cannot hold.
        PeriodEndCase{"Lowest", Note(7, 11), 8363, 9, 1, 0xFFFF},
        // C-0 at 3500 Hz is period 65451: 65451 + 118 stops at 65535 (step 324).
        PeriodEndCase{"Highest", Note(0, 0), 3500, 7, 65535, 324 >> 6}),
    [](const testing::TestParamInfo<PeriodEndCase>& info) { return info.param.name; });

TEST(WaveRandom, FollowsTheSameSequenceOnEveryRun) {
  std::vector<int> choices;
  for (int i = 0; i < 6; ++i) choices.push_back(WaveRandom(3));
  EXPECT_EQ(choices, (V{0, 0, 2, 1, 0, 2}));
  EXPECT_EQ(WaveSeed.high, 61424);
}

TEST(WaveRandom, RandomWaveformTakesTheNextChoice) {
  // Choices 0, 0, 2: the third S33 picks the flat wave.
  EXPECT_EQ(Waveform(3), kSineWave);
  EXPECT_EQ(Waveform(3), kSineWave);
  EXPECT_EQ(Waveform(3), kFlatWave);
  EXPECT_EQ(WaveRandom(0), 0);
}

TEST(Waveforms, RampRunsOnToItsEnd) {
  for (int i = 0; i < 64; ++i) EXPECT_EQ(RampWave[i], -127 + 2 * i) << i;
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(SineWave[i], -SineWave[(i + 32) % 64]) << i;
    EXPECT_EQ(FlatWave[i], -1);
  }
  EXPECT_EQ(SineWave[16], 127);
  EXPECT_EQ(SineWave[48], -127);
}

}  // namespace
