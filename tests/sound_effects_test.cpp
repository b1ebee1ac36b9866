// The effect commands, played tick by tick: volume and pitch slides, tone portamento, the
// song-steering commands, note cut, note delay and pattern delay, observed in channel 0's state
// and on its voice. Row 0 plays C-4 of instrument 1 (volume 40) unless a case says otherwise;
// at speed 6 row 1 is ticks 6..11.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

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

// Collects the channel volume of consecutive ticks, starting at tick `first`. The default count of
// 6 covers one row at speed 6, so Volumes(t, 6) is row 1 and Volumes(t, 12) is row 2. The cast
// gives plain ints, which compare with a vector of int and print as numbers when a check fails.
std::vector<int> Volumes(const Ticks& t, size_t first, size_t count = 6) {
  return Series(t, first, count, [](const TickSnapshot& s) { return int(s.channel.volume); });
}
// Works like Volumes, but for the period, which runs opposite to the pitch: a larger period is a
// lower note. C-4 is 1712 here and C-5, an octave up, is half that, 856.
std::vector<int> Periods(const Ticks& t, size_t first, size_t count = 6) {
  return Series(t, first, count, [](const TickSnapshot& s) { return int(s.channel.period); });
}
// Starts at tick 0, unlike the two helpers above, so the result shows how many ticks the rows last
// from the start of the song.
std::vector<int> Rows(const Ticks& t, size_t count) {
  return Series(t, 0, count, [](const TickSnapshot& s) { return s.row; });
}

// One song and what must be seen while it plays. The entries become the pattern, `ticks` says how
// long to play, and `check` gets the finished recording, one snapshot per tick, so it can compare
// ticks in whatever order it likes.
struct EffectCase {
  // Becomes the last part of the test's name through the lambda that closes the suites below.
  // GoogleTest accepts letters, digits and underscores there and needs the name to be unique
  // within its suite.
  const char* name;
  std::vector<S3mEntry> entries;
  // Must be greater than the highest tick index that `check` reads, because the checks index the
  // vector without a bounds test. A case that looks at t[12] needs at least 13.
  int ticks;
  std::function<void(const Ticks&)> check;
  // Ticks per row, placed last and given a default so that a case can leave it out. The checks
  // count on 6: row 2 starts at t[12] because two rows of 6 ticks come before it.
  uint8_t speed = 6;
};

class Effects : public testing::TestWithParam<EffectCase> {};

// The one test body behind the suites below. The song is played to its end before anything is
// checked, so a failing expectation does not change what is played, and the remaining expectations
// of the case still run.
TEST_P(Effects, PlayTickByTick) {
  const EffectCase& c = GetParam();
  c.check(PlayTicks(EffectSong(c.entries, c.speed), c.ticks));
}

// Puts C-4 of instrument 1 on row 0 in front of the given cells, so that a command on row 1 meets
// a sounding note. The vector is taken by value, and the insertion changes this function's own
// copy. Cases that need another note, volume or command on row 0 write out their full list
// instead.
std::vector<S3mEntry> Then(std::vector<S3mEntry> rows) {
  rows.insert(rows.begin(), NoteAt(0, kC4, 1));
  return rows;
}

using V = std::vector<int>;

// In the parameter of D the high digit slides up and the low digit slides down. A plain slide
// leaves the row's first tick alone and acts on the five ticks after it. When one digit is F and
// the other is neither 0 nor F, the change is made once, on the first tick. 0F and F0 are
// therefore plain slides by 15.
INSTANTIATE_TEST_SUITE_P(
    VolumeSlides, Effects,
    testing::Values(EffectCase{"D0F_DownBy15EveryLaterTick", Then({At(1, Cmd('D'), 0x0F)}), 12,
                               [](const Ticks& t) {
                                 // 40 - 15 = 25 and 25 - 15 = 10. The next step would give -5, so
                                 // the volume is held at 0 rather than wrapping round.
                                 EXPECT_EQ(Volumes(t, 6), (V{40, 25, 10, 0, 0, 0}));
                               }},
                    EffectCase{"DF0_UpBy15EveryLaterTick",
                               {NoteAt(0, kC4, 1, 20), At(1, Cmd('D'), 0xF0)},
                               12,
                               [](const Ticks& t) {
                                 // 20, 35 and 50 are followed by 65, which is held at the highest
                                 // volume, 63. The note starts at 20 to leave room for the climb.
                                 EXPECT_EQ(Volumes(t, 6), (V{20, 35, 50, 63, 63, 63}));
                               }},
                    EffectCase{"D05_DownBy5", Then({At(1, Cmd('D'), 0x05)}), 12,
                               [](const Ticks& t) {
                                 EXPECT_EQ(Volumes(t, 6), (V{40, 35, 30, 25, 20, 15}));
                               }},
                    EffectCase{"D50_UpBy5",
                               {NoteAt(0, kC4, 1, 20), At(1, Cmd('D'), 0x50)},
                               12,
                               [](const Ticks& t) {
                                 EXPECT_EQ(Volumes(t, 6), (V{20, 25, 30, 35, 40, 45}));
                               }},
                    EffectCase{"D3F_Adds3Once", Then({At(1, Cmd('D'), 0x3F)}), 12,
                               [](const Ticks& t) {
                                 // The 3 is already added on tick 6, the first tick of the row,
                                 // and the five later ticks add nothing: 40 + 3 = 43 throughout.
                                 EXPECT_EQ(Volumes(t, 6), (V{43, 43, 43, 43, 43, 43}));
                               }},
                    EffectCase{"DF3_Subtracts3Once", Then({At(1, Cmd('D'), 0xF3)}), 12,
                               [](const Ticks& t) {
                                 EXPECT_EQ(Volumes(t, 6), (V{37, 37, 37, 37, 37, 37}));
                               }},
                    // O20 leaves 0x20 in the memory: D00 slides up by 2.
                    EffectCase{
                        "D00_RepeatsTheLastParameterOfAnyCommand",
                        {NoteAt(0, kC4, 1, 20), At(1, Cmd('O'), 0x20), At(2, Cmd('D'), 0x00)},
                        18,
                        [](const Ticks& t) {
                          // Row 2 is ticks 12..17. It starts from 20 because O20 on row 1 left the
                          // volume alone, and five steps of 2 lead to 30.
                          EXPECT_EQ(Volumes(t, 12), (V{20, 22, 24, 26, 28, 30}));
                        }},
                    // H82 leaves 0x82 in the memory: both digits set and neither 15, so D00 slides
                    // down by the whole byte, 130, as D82 itself would.
                    EffectCase{"D00AfterH82SlidesDownByTheWholeByte",
                               Then({At(1, Cmd('H'), 0x82), At(2, Cmd('D'), 0x00)}), 18,
                               [](const Ticks& t) {
                                 // The first tick still shows 40. One step of 130 would go to -90,
                                 // so the volume is 0 from the second tick on.
                                 EXPECT_EQ(Volumes(t, 12), (V{40, 0, 0, 0, 0, 0}));
                               }},
                    // Speed 6 on an active channel without an instrument: the slide runs, the voice
                    // stays stopped.
                    EffectCase{"SlideRunsWithoutAnInstrument",
                               {{.row = 0,
                                 .channel = 0,
                                 .note = kC4,
                                 .volume = 30,
                                 .command = Cmd('D'),
                                 .info = 0x02}},
                               6,
                               [](const Ticks& t) {
                                 // The command stands beside the note itself, so the slide belongs
                                 // to row 0: the cell's volume of 30 on the first tick, then 2
                                 // less on each of the five others.
                                 EXPECT_EQ(Volumes(t, 0), (V{30, 28, 26, 24, 22, 20}));
                                 for (const auto& s : t) EXPECT_FALSE(s.running);
                               }}),
    [](const testing::TestParamInfo<EffectCase>& info) { return info.param.name; });

// E lengthens the period and F shortens it. A plain slide moves by four times the parameter on
// every tick but the first; an F in the high digit moves once by four times the low digit, and an
// E moves once by the low digit itself. From 1712, EF4 gives 1728 and EE4 gives 1716. E80 moves
// 0x80 * 4 = 512 a tick, reaches 27392 on tick 9 and is held there. V(6, 1728) needs its
// parentheses: it is six copies, whereas braces would make a vector of two numbers.
INSTANTIATE_TEST_SUITE_P(
    PitchSlides, Effects,
    testing::Values(EffectCase{"EF4_Adds16Once", Then({At(1, Cmd('E'), 0xF4)}), 12,
                               [](const Ticks& t) { EXPECT_EQ(Periods(t, 6), V(6, 1728)); }},
                    EffectCase{"EE4_Adds4Once", Then({At(1, Cmd('E'), 0xE4)}), 12,
                               [](const Ticks& t) { EXPECT_EQ(Periods(t, 6), V(6, 1716)); }},
                    EffectCase{"E04_Adds16EveryLaterTick", Then({At(1, Cmd('E'), 0x04)}), 12,
                               [](const Ticks& t) {
                                 // 4 * 4 = 16 a tick, and none on the first: 1712 + 5 * 16 = 1792
                                 // on tick 11.
                                 EXPECT_EQ(Periods(t, 6), (V{1712, 1728, 1744, 1760, 1776, 1792}));
                                 // A slide must renew the playing step along with the period, or
                                 // the pitch would not be heard to move. The division drops its
                                 // remainder and gives 11873 for period 1792. The constant needs
                                 // 64 bits, hence the suffix.
                                 EXPECT_EQ(t[11].channel.step, 938308796416ull / (1792 * 44100));
                                 // The card gets the step without its six lowest bits: 11873 >> 6
                                 // = 185.
                                 EXPECT_EQ(t[11].cardFrequency, t[11].channel.step >> 6);
                               }},
                    EffectCase{
                        "E04_StopsAtTheLongestPeriod",
                        {NoteAt(0, Note(0, 1), 1), At(1, Cmd('E'), 0x40)},
                        12,
                        [](const Ticks& t) {
                          // 0x40 * 4 = 256 a tick, so five slides take 25856 to 27136.
                          EXPECT_EQ(Periods(t, 6), (V{25856, 26112, 26368, 26624, 26880, 27136}));
                          EXPECT_EQ(Periods(t, 11, 1), V{27136});
                        }},
                    EffectCase{"E80_NeverBeyondTheLongestPeriod",
                               {NoteAt(0, Note(0, 1), 1), At(1, Cmd('E'), 0x80)},
                               12,
                               [](const Ticks& t) { EXPECT_EQ(Periods(t, 9, 3), V(3, 27392)); }},
                    EffectCase{"FF4_Subtracts16Once", Then({At(1, Cmd('F'), 0xF4)}), 12,
                               [](const Ticks& t) { EXPECT_EQ(Periods(t, 6), V(6, 1696)); }},
                    EffectCase{"F04_NeverBelowTheShortestPeriod",
                               {NoteAt(0, Note(7, 10), 1), At(1, Cmd('F'), 0x01)},
                               12,
                               [](const Ticks& t) {
                                 // F01 takes off 4 a tick. 120 and 116 would be followed by 112,
                                 // which is below the shortest period, so the value is held at
                                 // 113.
                                 EXPECT_EQ(Periods(t, 6), (V{120, 116, 113, 113, 113, 113}));
                               }}),
    [](const testing::TestParamInfo<EffectCase>& info) { return info.param.name; });

// G makes a note the target of a slide instead of starting it. This needs a sounding channel to
// slide from; without one the note is played as usual. The speed is four period units times the
// parameter on each tick after the row's first, and the slide ends on the target without passing
// it.
INSTANTIATE_TEST_SUITE_P(
    TonePortamento, Effects,
    testing::Values(EffectCase{"GOnASilentChannelPlaysTheNote",
                               {NoteAt(0, kC4, 1, {}, Cmd('G'), 0x04)},
                               6,
                               [](const Ticks& t) {
                                 EXPECT_TRUE(t[0].restarted);
                                 EXPECT_EQ(Periods(t, 0), V(6, 1712));
                                 // The command is gone from the channel by the end of the row, so
                                 // no slide is left working on a note that already has its own
                                 // pitch.
                                 EXPECT_EQ(t[5].channel.command, 0);
                               }},
                    // C-5 with G08 at speed 32 (A20 on channel 1): the old pitch on the row's first
                    // tick, then 32 a tick towards 856, stopping exactly on it.
                    EffectCase{"GOnASoundingChannelSlidesToTheNote",
                               {NoteAt(0, kC4, 1), NoteAt(1, kC5, 1, {}, Cmd('G'), 0x08),
                                At(1, Cmd('A'), 0x20, 1)},
                               6 + 32,
                               [](const Ticks& t) {
                                 EXPECT_FALSE(t[6].restarted);
                                 EXPECT_EQ(t[6].channel.period, 1712);
                                 EXPECT_EQ(t[6].channel.portaTarget, 856);
                                 // 856 units lie between the two notes. 26 full steps of 32 cover
                                 // 832 of them and leave the period at 880 on t[32].
                                 for (int k = 1; k <= 26; ++k)
                                   EXPECT_EQ(t[6 + k].channel.period, 1712 - 32 * k);
                                 // The 27th step has just 24 units left to go and lands on 856 at
                                 // t[33]. The row ends at t[37], so five ticks show that the slide
                                 // does not run past the note.
                                 EXPECT_EQ(Periods(t, 33, 5), V(5, 856));
                                 for (const auto& s : t) EXPECT_TRUE(s.running);
                               }},
                    EffectCase{"G00GoesOnTowardsTheTarget",
                               {NoteAt(0, kC4, 1), NoteAt(1, kC5, 0, {}, Cmd('G'), 0x04),
                                At(2, Cmd('G'), 0x00)},
                               18,
                               [](const Ticks& t) {
                                 // G04 moves 16 a tick, so the five later ticks of row 1 bring the
                                 // period to 1632.
                                 EXPECT_EQ(t[11].channel.period, 1712 - 5 * 16);
                                 // Row 2 names neither note nor speed: the target and the
                                 // parameter 4 are those of row 1. Its first tick does not slide
                                 // either, which makes ten steps in two rows, not eleven: 1712 -
                                 // 160 = 1552.
                                 EXPECT_EQ(t[17].channel.period, 1712 - 10 * 16);
                                 EXPECT_FALSE(t[12].restarted);
                               }},
                    // The portamento keeps instrument 1's looped sample playing: the new
                    // instrument (500 bytes, played once) brings its volume and its C2 speed,
                    // not its loop, which would stop the old sample at its loop's end.
                    EffectCase{"GToAnotherInstrumentKeepsTheSampleSounding",
                               {NoteAt(0, kC4, 1), NoteAt(1, kC5, 2, {}, Cmd('G'), 0x04)},
                               6 + 36,
                               [](const Ticks& t) {
                                 EXPECT_EQ(t[6].channel.instrument, 2);
                                 // The cell gives no volume, so this is instrument 2's own, in
                                 // place of instrument 1's 40.
                                 EXPECT_EQ(t[6].channel.volume, 63);
                                 EXPECT_EQ(t[6].channel.portaTarget, 856);
                                 // Covers the 36 ticks from the start of row 1, so that loop
                                 // values taken over late, on a later tick or row, would be
                                 // noticed as well. The streamed k names the tick that failed.
                                 for (size_t k = 6; k < t.size(); ++k) {
                                   EXPECT_EQ(t[k].channel.looped, 1) << k;
                                   EXPECT_EQ(t[k].channel.loopEnd, 1000u) << k;
                                   // This tells the two samples apart: instrument 1 starts at card
                                   // address 0, instrument 2 at 1,000.
                                   EXPECT_EQ(t[k].channel.sampleStart, 0u) << k;
                                 }
                               }}),
    [](const testing::TestParamInfo<EffectCase>& info) { return info.param.name; });

// The commands that change order, row length, tempo or global volume. A, SE and T already act on
// the row they stand in, while B lets its row finish first. V acts on volumes set later, which is
// why its note comes one row after it: V20 turns the instrument's 40 into 20.
INSTANTIATE_TEST_SUITE_P(
    SongSteering, Effects,
    testing::Values(
        EffectCase{"B00_JumpsToOrder0", Then({At(1, Cmd('B'), 0x00)}), 24,
                   [](const Ticks& t) {
                     // Row 1 keeps its six ticks, and the jump shows on tick 12, where row 2 would
                     // have begun. At tick 18 the song is on row 1 again and meets the same B00.
                     EXPECT_EQ(t[12].order, 0);
                     EXPECT_EQ(t[12].row, 0);
                     EXPECT_EQ(t[18].row, 1);
                   }},
        EffectCase{"A00_LeavesTheSpeed", Then({At(1, Cmd('A'), 0x00)}), 13,
                   [](const Ticks& t) {
                     // A speed of 0 is ignored. The row boundary stays between ticks 11 and 12, as
                     // at speed 6.
                     EXPECT_EQ(t[11].row, 1);
                     EXPECT_EQ(t[12].row, 2);
                     EXPECT_EQ(t[12].speed, 6);
                   }},
        EffectCase{"A03_MakesItsRowLast3Ticks", Then({At(1, Cmd('A'), 0x03)}), 10,
                   [](const Ticks& t) {
                     // The new speed counts for the row that sets it: row 1 has ticks 6, 7 and 8,
                     // and row 2 begins on tick 9.
                     EXPECT_EQ(Rows(t, 10), (V{0, 0, 0, 0, 0, 0, 1, 1, 1, 2}));
                   }},
        EffectCase{"SE2_MakesItsRowLast24Ticks", Then({At(1, Cmd('S'), 0xE2)}), 31,
                   [](const Ticks& t) {
                     // Row 1 runs from tick 6 to tick 29, 24 ticks instead of 6.
                     EXPECT_EQ(t[29].row, 1);
                     EXPECT_EQ(t[30].row, 2);
                   }},
        // The timer's count follows T; below 0x20 a T names no tempo and changes nothing.
        EffectCase{"T96_SetsTempo150", Then({At(1, Cmd('T'), 0x96)}), 7,
                   [](const Ticks& t) {
                     EXPECT_EQ(t[6].tempo, 150);
                     // A tick at tempo 150 lasts 2.5 s / 150 = 16.67 ms, which holds 52 whole
                     // timer steps of 320 microseconds. The timer counts up to 256, so it is
                     // loaded with 256 - 52 = 204. By the same sum tempo 32 takes 244 steps and
                     // gives 12.
                     EXPECT_EQ(t[6].timerCount, 204);
                   }},
        EffectCase{"T20_SetsTempo32", Then({At(1, Cmd('T'), 0x20)}), 7,
                   [](const Ticks& t) { EXPECT_EQ(t[6].timerCount, 12); }},
        EffectCase{"T1F_LeavesTheTempo", Then({At(1, Cmd('T'), 0x1F)}), 7,
                   [](const Ticks& t) {
                     // 0x1F is the highest value that is still ignored; the T20 case above is the
                     // lowest that counts.
                     EXPECT_EQ(t[6].tempo, 125);
                     EXPECT_EQ(t[6].timerCount, 194);
                   }},
        EffectCase{"T00_LeavesTheTempo", Then({At(1, Cmd('T'), 0x00)}), 7,
                   [](const Ticks& t) { EXPECT_EQ(t[6].tempo, 125); }},
        EffectCase{"V20_HalvesTheVolumesSetAfterIt",
                   {At(0, Cmd('V'), 0x20), NoteAt(1, kC4, 1)},
                   7,
                   [](const Ticks& t) { EXPECT_EQ(t[6].channel.volume, 20); }}),
    [](const testing::TestParamInfo<EffectCase>& info) { return info.param.name; });

// SCy stops a note on tick y of the row and SDy starts one there, with the ticks of a row counted
// from 0. The two treat 0 differently: SD0 starts the note at once, while SC0 cuts nothing.
INSTANTIATE_TEST_SUITE_P(
    NoteCutAndDelay, Effects,
    testing::Values(EffectCase{"SC3_SilencesOnTick3", Then({At(1, Cmd('S'), 0xC3)}), 12,
                               [](const Ticks& t) {
                                 for (int k : {0, 1, 2}) EXPECT_TRUE(t[6 + k].running) << k;
                                 for (int k : {3, 4, 5}) {
                                   EXPECT_FALSE(t[6 + k].running) << k;
                                   // The channel is switched off together with its voice, so
                                   // nothing goes on working on the silenced note.
                                   EXPECT_EQ(t[6 + k].channel.active, 0) << k;
                                 }
                               }},
                    EffectCase{"SC0_CutsNothingAtSpeed6", Then({At(1, Cmd('S'), 0xC0)}), 12,
                               [](const Ticks& t) {
                                 // If 0 were taken as a tick number, the voice would already be
                                 // stopped on t[6].
                                 for (int k = 0; k < 6; ++k) EXPECT_TRUE(t[6 + k].running) << k;
                               }},
                    // SDy holds the cell's note, instrument and volume back to tick y; the old note
                    // plays on until then.
                    EffectCase{"SD3_StartsTheNoteOnTick3",
                               {NoteAt(0, kC4, 1), NoteAt(1, kC5, 2, 50, Cmd('S'), 0xD3)},
                               12,
                               [](const Ticks& t) {
                                 // The channel must show nothing of the new cell yet. Setting the
                                 // instrument or period early would change the sound of the old
                                 // note during the wait.
                                 for (int k : {0, 1, 2}) {
                                   EXPECT_EQ(t[6 + k].channel.period, 1712) << k;
                                   EXPECT_EQ(t[6 + k].channel.instrument, 1) << k;
                                   EXPECT_FALSE(t[6 + k].restarted) << k;
                                 }
                                 EXPECT_TRUE(t[9].restarted);
                                 EXPECT_EQ(t[9].channel.period, 856);
                                 EXPECT_EQ(t[9].channel.instrument, 2);
                                 // The cell's volume is held back with the note and takes the
                                 // place of instrument 2's own 63.
                                 EXPECT_EQ(t[9].channel.volume, 50);
                                 EXPECT_EQ(t[9].cardVolume, 0xD9D0);  // VolumeTable[50]
                               }},
                    EffectCase{"SD2_OnASilentChannel",
                               {NoteAt(0, kC4, 1, {}, Cmd('S'), 0xD2)},
                               6,
                               [](const Ticks& t) {
                                 EXPECT_FALSE(t[0].running);
                                 EXPECT_FALSE(t[1].running);
                                 EXPECT_TRUE(t[2].restarted);
                                 EXPECT_TRUE(t[2].running);
                                 EXPECT_EQ(t[2].channel.active, 1);
                               }},
                    EffectCase{"SD0_StartsAtOnce",
                               {NoteAt(0, kC4, 1, {}, Cmd('S'), 0xD0)},
                               2,
                               [](const Ticks& t) { EXPECT_TRUE(t[0].restarted); }},
                    EffectCase{"SD9_AtSpeed6NeverComes",
                               {NoteAt(0, kC4, 1, {}, Cmd('S'), 0xD9)},
                               12,
                               [](const Ticks& t) {
                                 // The ticks of a row at speed 6 are 0..5, so tick 9 does not
                                 // come. Playing a second row shows that the waiting note is
                                 // dropped at the row's end and not carried over.
                                 for (const auto& s : t) {
                                   EXPECT_FALSE(s.running);
                                   EXPECT_EQ(s.channel.active, 0);
                                 }
                               }}),
    [](const testing::TestParamInfo<EffectCase>& info) { return info.param.name; });

// Instrument 2 is a one-shot of 500 bytes at card address 1,000; instrument 3 loops 40..100 at
// 1,500.
INSTANTIATE_TEST_SUITE_P(
    SampleOffset, Effects,
    testing::Values(
        EffectCase{"O01_StartsAt256",
                   {NoteAt(0, kC4, 2, {}, Cmd('O'), 0x01)},
                   1,
                   [](const Ticks& t) { EXPECT_EQ(t[0].channel.sampleOffset, 256u); }},
        EffectCase{"OffsetBeyondAOneShotStaysSilent",
                   {NoteAt(0, kC4, 2, {}, Cmd('O'), 0x02)},
                   2,
                   [](const Ticks& t) {
                     // O02 asks for 2 * 256 = 512, beyond the sample's 500 bytes, so the offset is
                     // cut back to the length.
                     EXPECT_EQ(t[0].channel.sampleOffset, 500u);
                     // The position has nine fraction bits, and the card address is the sample's
                     // start plus the offset: 1,000 + 500 = 1,500.
                     EXPECT_EQ(t[1].position,
                               1500u << 9);  // at its end, where it stops
                   }},
        EffectCase{"OffsetBeyondALoopStartsAtTheLoop",
                   {NoteAt(0, kC4, 3, {}, Cmd('O'), 0x01)},
                   2,
                   [](const Ticks& t) {
                     // 256 lies beyond the loop's end at 100, so the voice enters at the loop's
                     // start, 40.
                     EXPECT_EQ(t[0].channel.sampleOffset, 40u);
                     EXPECT_TRUE(t[1].running);
                     // The shift drops the nine fraction bits. The loop 40..100 of a sample at
                     // 1,500 is 1540..1600 on the card. The voice has been moving for a tick, so a
                     // range is checked and not one address.
                     EXPECT_GE(t[1].position >> 9, 1540u);
                     EXPECT_LT(t[1].position >> 9, 1600u);
                   }},
        EffectCase{"OffsetWithoutAStartChangesNothingHeard", Then({At(1, Cmd('O'), 0x02)}), 7,
                   [](const Ticks& t) { EXPECT_FALSE(t[6].restarted); }},
        // O00 takes the channel's last nonzero parameter: O's own, or any other
        // command's given since (the voice starts at card address 0 + offset).
        EffectCase{"O00RepeatsTheLastOffset",
                   {NoteAt(0, kC4, 1, {}, Cmd('O'), 0x02), NoteAt(1, kC4, 0, {}, Cmd('O'), 0x00)},
                   7,
                   [](const Ticks& t) {
                     EXPECT_TRUE(t[6].restarted);
                     EXPECT_EQ(t[6].channel.sampleOffset, 0x200u);
                     // The 2 bytes of tolerance allow for a voice that has already moved on a
                     // little from its starting point.
                     EXPECT_NEAR(double(t[6].position >> 9), 0x200, 2);
                   }},
        EffectCase{"O00TakesAnotherCommandsParameter",
                   {NoteAt(0, kC4, 1, {}, Cmd('O'), 0x02), At(1, Cmd('D'), 0x03),
                    NoteAt(2, kC4, 0, {}, Cmd('O'), 0x00)},
                   13,
                   [](const Ticks& t) {
                     // D03 has replaced the 2 that O02 left behind, so O00 starts at 3 * 256 =
                     // 0x300.
                     EXPECT_EQ(t[12].channel.sampleOffset, 0x300u);
                     EXPECT_NEAR(double(t[12].position >> 9), 0x300, 2);
                   }},
        // An offset counts for the row it stands in: the next note starts at 0.
        EffectCase{"NoteAfterAnOffsetStartsAtTheBeginning",
                   {NoteAt(0, kC4, 1, {}, Cmd('O'), 0x02), NoteAt(1, kC4, 0)},
                   7,
                   [](const Ticks& t) {
                     EXPECT_TRUE(t[6].restarted);
                     // The channel still remembers the parameter 2, but without an O in the cell
                     // it must not be applied to the new note.
                     EXPECT_EQ(t[6].channel.sampleOffset, 0u);
                     EXPECT_NEAR(double(t[6].position >> 9), 0, 2);
                   }}),
    [](const testing::TestParamInfo<EffectCase>& info) { return info.param.name; });

}  // namespace
