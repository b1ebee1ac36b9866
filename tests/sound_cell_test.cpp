// Cell processing: what a pattern cell does to its channel's state, with the instruments of a
// loaded song (card addresses, loops, C2 speeds) and the periods and steps that follow.
#include <gtest/gtest.h>

#include <functional>

#include "sound/channel.h"
#include "sound/effects.h"
#include "sound/gus.h"
#include "sound/module.h"
#include "sound/pitch.h"
#include "sound/shared_state.h"
#include "support/s3m_builder.h"
#include "support/sound_machine.h"
#include "support/sound_program.h"

namespace {

using testing_support::Cmd;
using testing_support::LoadSongWithoutTimer;
using testing_support::Note;
using testing_support::S3mInstrument;
using testing_support::S3mModule;
using testing_support::SoundMachine;

// Instruments 1..5: a looped one at card address 0, one with flags 3 at 1000, and three small
// ones with C2 speeds 0, 1000 and 16726 at 1950, 1960 and 1970.
std::vector<uint8_t> InstrumentSong() {
  S3mModule module;
  // Four channels keep the card at 44,100 Hz, which the expected step of 12428 relies on.
  module.Channels(4);
  // The order and lengths matter: each sample starts where the ones before it end, so 1000 + 950
  // puts the third at 1950. Changing a length moves the addresses that the cases check.
  module.instruments = {
      {.sample = std::vector<uint8_t>(1000, 0x90),
       .loopBegin = 200,
       .loopEnd = 900,
       .volume = 40,
       .flags = 1},
      {.sample = std::vector<uint8_t>(950, 0x90), .volume = 63, .flags = 3},
      {.sample = std::vector<uint8_t>(10, 0x90), .volume = 50, .c2Speed = 0},
      {.sample = std::vector<uint8_t>(10, 0x90), .volume = 50, .c2Speed = 1000},
      {.sample = std::vector<uint8_t>(10, 0x90), .volume = 30, .c2Speed = 16726},
  };
  return module.Build();
}

// The defaults make an empty cell, so a case names just the columns it is about. Instrument 0
// means none, as instruments count from 1.
PatternCell MakeCell(uint8_t note = kNoNote, uint8_t instrument = 0, uint8_t volume = kNoVolume,
                     uint8_t command = 0xFF, uint8_t info = 0) {
  return {note, instrument, volume, command, info};
}

struct CellCase {
  const char* name;
  // Prepares the channel after it has been cleared; null leaves it cleared. It may process cells
  // of its own or set globals, but a global other than the bar level must be put back by the case
  // itself.
  std::function<void(ChannelState&)> before;
  PatternCell cell;
  std::function<void(const ChannelState&)> check;
};

// A channel that plays C-4 of instrument 1 at its default volume.
void Sounding(ChannelState& ch) {
  ProcessCell(0, ch, MakeCell(Note(4, 0), 1));
  // The preparing cell raised the bar to 40. Clearing it lets a check tell whether the tested cell
  // touched the bar.
  BarLevels[0] = 0;
}

TEST(CellProcessing, CellsChangeTheChannelAsTheyShould) {
  const CellCase cases[] = {
      {"instrument without a note on a silent channel", nullptr, MakeCell(kNoNote, 1),
       [](const ChannelState& ch) {
         // An instrument alone loads its sample, loop and default volume and asks for a restart,
         // yet does not make the channel active; that takes a note.
         EXPECT_EQ(ch.active, 0);
         EXPECT_EQ(ch.instrument, 1);
         EXPECT_EQ(ch.volume, 40);
         EXPECT_EQ(ch.sampleStart, 0u);
         EXPECT_EQ(ch.looped, 1);
         EXPECT_EQ(ch.loopBegin, 200u);
         EXPECT_EQ(ch.loopEnd, 900u);
         EXPECT_EQ(ch.sampleLength, 1000u);
         EXPECT_EQ(ch.restart, 1);
         EXPECT_EQ(BarLevels[0], 40);
       }},
      {"the playing instrument again without a note",
       [](ChannelState& ch) {
         Sounding(ch);
         // Cleared by hand, as if the request had been taken, so that the check shows the same
         // instrument does not ask again. Volume 5 differs from the default 40, so its return to
         // 40 is visible.
         ch.restart = 0;
         ch.volume = 5;
       },
       MakeCell(kNoNote, 1),
       [](const ChannelState& ch) {
         EXPECT_EQ(ch.restart, 0);
         EXPECT_EQ(ch.volume, 40);
         EXPECT_EQ(BarLevels[0], 40);
       }},
      {"a note without an instrument",
       [](ChannelState& ch) {
         Sounding(ch);
         // An inactive channel and a volume other than the default show both halves of the rule:
         // the note wakes the channel, but the volume stays at 22 because no instrument came with
         // it.
         ch.active = 0;
         ch.volume = 22;
       },
       MakeCell(Note(5, 0)),
       [](const ChannelState& ch) {
         // One octave up halves the period: 1712 / 2 = 856.
         EXPECT_EQ(ch.period, 856);
         EXPECT_EQ(ch.step, PeriodToStep(856));
         EXPECT_EQ(ch.restart, 1);
         EXPECT_EQ(ch.active, 1);
         EXPECT_EQ(ch.volume, 22);
         EXPECT_EQ(BarLevels[0], 0);
       }},
      {"volume 64 stops at 63", Sounding, MakeCell(kNoNote, 0, 64),
       [](const ChannelState& ch) { EXPECT_EQ(ch.volume, 63); }},
      {"song volume 32 halves the default", [](ChannelState&) { SongVolume = 32; },
       MakeCell(Note(4, 0), 2),
       [](const ChannelState& ch) {
         // Cases share the song volume, and the loop does not reset it; left at 32 it would halve
         // the volumes of the cases that follow. The expected 31 is 63 * 32 / 64 = 31.5, rounded
         // down.
         SongVolume = 64;
         EXPECT_EQ(ch.volume, 31);
       }},
      {"flags 3 plays once", nullptr, MakeCell(Note(4, 0), 2),
       [](const ChannelState& ch) {
         EXPECT_EQ(ch.looped, 0);
         EXPECT_EQ(ch.sampleStart, 1000u);
         EXPECT_EQ(ch.sampleLength, 950u);
       }},
      {"C of octave 0 is the longest period", nullptr, MakeCell(Note(0, 0), 1),
       [](const ChannelState& ch) {
         // Four octaves below C-4: 1712 * 16 = 27392. The limits belong to the instrument, so they
         // change with its C2 speed.
         EXPECT_EQ(ch.period, 27392);
         EXPECT_EQ(ch.maxPeriod, 27392);
       }},
      {"B of octave 7 is the shortest", nullptr, MakeCell(Note(7, 11), 1),
       [](const ChannelState& ch) {
         EXPECT_EQ(ch.period, 113);
         EXPECT_EQ(ch.minPeriod, 113);
       }},
      {"C-4 at 44100 Hz", nullptr, MakeCell(Note(4, 0), 1),
       [](const ChannelState& ch) {
         EXPECT_EQ(ch.period, 1712);
         // The step is in 1/65536 of a sample per output frame: 8363 * 65536 / 44100 = 12428.08,
         // cut to 12428.
         EXPECT_EQ(ch.step, 12428u);
       }},
      {"a row after a vibrato row starts from its centre",
       [](ChannelState& ch) {
         Sounding(ch);
         ch.command = Cmd('H');
         // Stands for a vibrato that left the pitch off its centre: 1100 is the swung period, 1000
         // the one to return to. The step must be worked out again too, or the voice would stay at
         // the swung pitch.
         ch.basePeriod = 1000;
         ch.period = 1100;
       },
       MakeCell(),
       [](const ChannelState& ch) {
         EXPECT_EQ(ch.period, 1000);
         EXPECT_EQ(ch.step, PeriodToStep(1000));
       }},
      {"a row after an arpeggio row takes the note's step back",
       [](ChannelState& ch) {
         ch.command = Cmd('J');
         // The channel has no period here, so 777 can come just from the saved first step and not
         // from a fresh calculation.
         ch.arpeggioSteps[0] = 777;
         ch.step = 999;
       },
       MakeCell(), [](const ChannelState& ch) { EXPECT_EQ(ch.step, 777u); }},
      {"note off", Sounding, MakeCell(kNoteOff),
       [](const ChannelState& ch) {
         // Note off clears the active flag and keeps the rest, so a later note without an
         // instrument still has a sample and volume to play with.
         EXPECT_EQ(ch.active, 0);
         EXPECT_EQ(ch.note, Note(4, 0));
         EXPECT_EQ(ch.instrument, 1);
         EXPECT_EQ(ch.volume, 40);
         EXPECT_EQ(ch.period, 1712);
       }},
      {"a volume after a note off",
       [](ChannelState& ch) {
         Sounding(ch);
         ProcessCell(0, ch, MakeCell(kNoteOff));
       },
       MakeCell(kNoNote, 0, 12),
       [](const ChannelState& ch) {
         EXPECT_EQ(ch.volume, 12);
         EXPECT_EQ(ch.active, 0);
       }},
      // Values that mean nothing to this player count as absent.
      {"instrument beyond the module's count", Sounding, MakeCell(kNoNote, 6),
       [](const ChannelState& ch) {
         // The module has five instruments, so 6 is one past the last; the earlier instrument and
         // the cleared bar stay as they were.
         EXPECT_EQ(ch.instrument, 1);
         EXPECT_EQ(BarLevels[0], 0);
       }},
      {"semitone above 11", Sounding, MakeCell(Note(4, 12), 0),
       [](const ChannelState& ch) {
         EXPECT_EQ(ch.note, Note(4, 0));
         // The first note's request was never taken, and a row without a valid note drops it. A 1
         // here would mean that the bad note had triggered the sample.
         EXPECT_EQ(ch.restart, 0);
       }},
      {"command 27", Sounding, MakeCell(kNoNote, 0, kNoVolume, 27, 0x12),
       [](const ChannelState& ch) { EXPECT_EQ(ch.command, 0); }},
      // C2 speeds: 0 plays as 8363 Hz; below 3496 Hz the low notes stop at the longest period.
      {"C2 speed 0", nullptr, MakeCell(Note(4, 0), 3),
       [](const ChannelState& ch) {
         EXPECT_EQ(ch.period, 1712);
         EXPECT_EQ(ch.minPeriod, 113);
         EXPECT_EQ(ch.maxPeriod, 27392);
       }},
      {"C2 speed 1000, C-4", nullptr, MakeCell(Note(4, 0), 4),
       [](const ChannelState& ch) {
         // 1712 * 8363 / 1000 = 14317 still fits in 16 bits. The longest period does not: 27392 *
         // 8363 / 1000 is about 229079, so it is held at 0xFFFF.
         EXPECT_EQ(ch.period, 1712 * 8363 / 1000);
         EXPECT_EQ(ch.maxPeriod, 0xFFFF);
       }},
      {"C2 speed 1000, C-0", nullptr, MakeCell(Note(0, 0), 4),
       [](const ChannelState& ch) { EXPECT_EQ(ch.period, 0xFFFF); }},
      {"C2 speed 16726", nullptr, MakeCell(Note(4, 0), 5),
       [](const ChannelState& ch) { EXPECT_EQ(ch.period, 856); }},
      // A note on a channel that never had an instrument: no period, no step; the voice update
      // leaves such a channel stopped.
      {"note without any instrument yet", nullptr, MakeCell(Note(4, 0)),
       [](const ChannelState& ch) {
         EXPECT_EQ(ch.active, 1);
         EXPECT_EQ(ch.instrument, 0);
         EXPECT_EQ(ch.period, 0);
         EXPECT_EQ(ch.step, 0u);
       }},
  };
  SoundMachine pc(InstrumentSong());
  pc.Run([&] {
    ASSERT_TRUE(LoadSongWithoutTimer());
    for (const CellCase& c : cases) {
      SCOPED_TRACE(c.name);
      // All cases run on one loaded song, so the channel and its bar are cleared before each one;
      // otherwise a case would start from what the last one left.
      Channels[0] = ChannelState{};
      BarLevels[0] = 0;
      if (c.before) c.before(Channels[0]);
      ProcessCell(0, Channels[0], c.cell);
      c.check(Channels[0]);
    }
  });
}

TEST(CellProcessing, UntakenRestartIsDroppedAtTheNextRow) {
  SoundMachine pc(InstrumentSong());
  pc.Run([&] {
    ASSERT_TRUE(LoadSongWithoutTimer());
    ChannelState& ch = Channels[1];
    // No voice update runs between the two cells, so the request is still pending when the empty
    // row arrives. It must be dropped there, or the sample could start late, on a row that asks
    // for nothing.
    ProcessCell(1, ch, MakeCell(kNoNote, 1));
    EXPECT_EQ(ch.restart, 1);
    EXPECT_EQ(BarLevels[1], 40);
    ProcessCell(1, ch, MakeCell());
    EXPECT_EQ(ch.restart, 0);
    EXPECT_EQ(ch.active, 0);
  });
}

// The row-end handlers see the cell being processed: a tone portamento with a note takes that
// note as its target while the pitch that sounds stays; one without a note keeps the target.
TEST(CellProcessing, RowEffectsSeeTheCellWhileItIsProcessed) {
  SoundMachine pc(InstrumentSong());
  pc.Run([&] {
    ASSERT_TRUE(LoadSongWithoutTimer());
    ChannelState& ch = Channels[2];
    ProcessCell(2, ch, MakeCell(Note(4, 0), 1));
    // Kept from before the slide: the target is checked against half of it, 1712 / 2 = 856, and
    // the sounding period against the value itself. Had the note been played at once, the period
    // would already be 856.
    const uint16_t c4 = ch.period;
    ProcessCell(2, ch, MakeCell(Note(5, 0), 0, kNoVolume, Cmd('G'), 0x10));
    EXPECT_EQ(ch.command, Cmd('G'));
    EXPECT_EQ(ch.portaTarget, c4 / 2);
    EXPECT_EQ(ch.period, c4);
    // With neither note nor info, the row must leave the target at 856, so that a slide can go on
    // over several rows.
    ProcessCell(2, ch, MakeCell(kNoNote, 0, kNoVolume, Cmd('G'), 0));
    EXPECT_EQ(ch.portaTarget, c4 / 2);
  });
}

TEST(CellProcessing, StepFollowsTheOutputRate) {
  struct Case {
    uint16_t rate;
    uint16_t period;
    uint32_t step;
  };
  // A lower output rate needs a larger step for the same pitch: 8363 * 65536 / 30870 = 17754.
  // Period 0 gives step 0, where a plain division would fail.
  const Case cases[] = {
      {44100, 1712, 12428}, {30870, 1712, 17754}, {19293, 856, 56816}, {44100, 0, 0}};
  SoundMachine pc;
  pc.Run([&] {
    for (const Case& c : cases) {
      // PeriodToStep reads the rate from the driver's state, so it is set before each call; no
      // song is loaded here.
      Driver.OutputRate = c.rate;
      EXPECT_EQ(PeriodToStep(c.period), c.step) << c.rate << " " << c.period;
    }
  });
}

}  // namespace
