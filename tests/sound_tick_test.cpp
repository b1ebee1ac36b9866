// The player tick: when rows play, and what each tick writes to every voice, observed on the bus
// and on the emulated card; and a note of the song heard at its pitch from the card's output.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/hw.h"
#include "sound/channel.h"
#include "sound/gus.h"
#include "sound/module.h"
#include "sound/player.h"
#include "sound/sequencer.h"
#include "sound/shared_state.h"
#include "support/gus_trace.h"
#include "support/s3m_builder.h"
#include "support/sound_machine.h"
#include "support/sound_program.h"

namespace {

using testing_support::GusTrace;
using testing_support::LoadSongWithoutTimer;
using testing_support::Note;
using testing_support::PrepareSound;
using testing_support::S3mEntry;
using testing_support::S3mInstrument;
using testing_support::S3mModule;
using testing_support::S3mPattern;
using testing_support::SoundMachine;
using Trace = std::vector<std::string>;

// Instrument 1: 1000 bytes at card address 0. Instrument 2: 950 bytes at 1000, looped from 200
// to 900 when looped is set.
S3mModule TwoInstruments(bool looped, std::vector<S3mEntry> entries) {
  S3mModule module;
  module.Channels(4);
  module.instruments = {{.sample = std::vector<uint8_t>(1000, 0x80)},
                        {.sample = std::vector<uint8_t>(950, 0x80),
                         .loopBegin = 200,
                         .loopEnd = 900,
                         .flags = uint8_t(looped ? 1 : 0)}};
  module.patterns = {S3mPattern{.entries = std::move(entries)}};
  return module;
}

Trace VoiceWrites(const Trace& all, int voice) {
  Trace out;
  bool selected = false;
  for (const std::string& t : all) {
    if (t.starts_with("voice ")) selected = t == "voice " + std::to_string(voice);
    if (selected) out.push_back(t);
  }
  return out;
}

TEST(PlayerTick, RestartWritesTheSampleAddressesAndStartsTheVoice) {
  struct Case {
    bool looped;
    Trace loopStart, end;
    std::string control;
    uint32_t start, stop;
  };
  // The loop start is written either way; a sample that never looped keeps loop begin 0.
  const Case cases[] = {
      {true,
       {"reg 02=0009", "delay", "reg 03=6000"},
       {"reg 04=000E", "delay", "reg 05=D800"},
       "reg 00=08",
       1200,
       1900},
      {false,
       {"reg 02=0007", "delay", "reg 03=D000"},
       {"reg 04=000F", "delay", "reg 05=3C00"},
       "reg 00=00",
       1000,
       1950},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.looped);
    SoundMachine pc(
        TwoInstruments(c.looped, {{.row = 0, .channel = 0, .note = Note(4, 0), .instrument = 2}})
            .Build());
    pc.Run([&] {
      ASSERT_TRUE(LoadSongWithoutTimer());
      Channels[0] = ChannelState{};
      Sequencer.TickCounter = 0;
      SongPosition.order = 0;
      SongPosition.row = 0;
      pc.test().TapPorts();
      PlayerTick();
    });
    Trace expected = {"voice 0",     "reg 00=03",   "delay",       "reg 00=03",   "voice 0",
                      "reg 01=00C2", "reg 09=DF80",  // step 12428 >> 6; volume 63
                      "voice 0",     "delay",       "reg 0A=0007", "reg 0B=D000", "delay"};  // 1000
    expected.insert(expected.end(), c.loopStart.begin(), c.loopStart.end());
    expected.push_back("delay");
    expected.insert(expected.end(), c.end.begin(), c.end.end());
    expected.insert(expected.end(), {"voice 0", c.control, "delay", c.control});
    EXPECT_EQ(VoiceWrites(GusTrace(pc.test().accesses(), 0x240), 0), expected);
    const host::gf1::Voice& v = pc.card().voice(0);
    EXPECT_EQ(v.start, c.start << 9);
    EXPECT_EQ(v.end, c.stop << 9);
    EXPECT_TRUE(v.running());
  }
}

// A portamento to instrument 2 keeps instrument 1's sample playing; the instrument named again
// on its own takes instrument 2's values into the channel without a restart. The voice goes on
// with the addresses of the sample it started, and so with its loop mode: looping instrument 1's
// sample (or, with a loop begin of another sample, memory outside it) would be wrong.
TEST(PlayerTick, AVoiceKeepsTheLoopModeOfTheSampleItStarted) {
  SoundMachine pc(
      TwoInstruments(true, {{.row = 0, .channel = 0, .note = Note(4, 0), .instrument = 1},
                            {.row = 1,
                             .channel = 0,
                             .note = Note(5, 0),
                             .instrument = 2,
                             .command = testing_support::Cmd('G'),
                             .info = 4},
                            {.row = 2, .channel = 0, .note = 0xFF, .instrument = 2}})
          .Build());
  pc.Run([&] {
    ASSERT_TRUE(LoadSongWithoutTimer());
    for (int tick = 0; tick < 2 * 6 + 1; ++tick) PlayerTick();
  });
  EXPECT_EQ(Channels[0].looped, 1);  // instrument 2's
  const host::gf1::Voice& v = pc.card().voice(0);
  EXPECT_EQ(v.end, 1000u << 9);  // instrument 1's sample, played once
  EXPECT_EQ(v.control & host::gf1::kLoop, 0);
}

TEST(PlayerTick, SilentChannelsAreOnlyStopped) {
  SoundMachine pc(
      TwoInstruments(true, {{.row = 0, .channel = 0, .note = Note(4, 0), .instrument = 1},
                            {.row = 0, .channel = 2, .note = Note(4, 0)}})
          .Build());
  pc.Run([&] {
    ASSERT_TRUE(LoadSongWithoutTimer());
    pc.test().TapPorts();
    PlayerTick();
  });
  const Trace trace = GusTrace(pc.test().accesses(), 0x240);
  const Trace stopOnly = {"reg 00=03", "delay", "reg 00=03"};
  // Channel 1 never sounded; channel 2 has a note but never had an instrument.
  for (int voice : {1, 2, 3}) {
    Trace expected = {"voice " + std::to_string(voice)};
    expected.insert(expected.end(), stopOnly.begin(), stopOnly.end());
    EXPECT_EQ(VoiceWrites(trace, voice), expected) << voice;
  }
  EXPECT_EQ(Channels[2].active, 1);
}

TEST(PlayerTick, VolumeIsLimitedToTheGlobalVolume) {
  struct Case {
    uint8_t global;
    std::vector<std::string> volumes;
  };
  const Case cases[] = {{20, {"reg 09=C7E0", "reg 09=C7E0", "reg 09=BB50"}},
                        {0, {"reg 09=4E20", "reg 09=4E20", "reg 09=4E20"}},
                        {63, {"reg 09=D550", "reg 09=DF80", "reg 09=BB50"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.global));
    SoundMachine pc(
        TwoInstruments(
            true, {{.row = 0, .channel = 0, .note = Note(4, 0), .instrument = 1, .volume = 40},
                   {.row = 0, .channel = 1, .note = Note(4, 0), .instrument = 1, .volume = 63},
                   {.row = 0, .channel = 2, .note = Note(4, 0), .instrument = 1, .volume = 10}})
            .Build());
    std::vector<std::string> volumes;
    pc.Run([&] {
      ASSERT_TRUE(LoadSongWithoutTimer());
      GlobalVolume = 63;
      PlayerTick();
      GlobalVolume = c.global;
      pc.test().TapPorts();
      PlayerTick();
      GlobalVolume = 63;
    });
    for (const std::string& t : GusTrace(pc.test().accesses(), 0x240)) {
      if (t.starts_with("reg 09=")) volumes.push_back(t);
    }
    EXPECT_EQ(volumes, c.volumes);
  }
}

// Which ticks play a row: the first one; then every Speed ticks; a pattern delay holds the row.
TEST(PlayerTick, RowsPlayEverySpeedTicksAndWaitForAPatternDelay) {
  SoundMachine pc(TwoInstruments(true, {}).Build());
  std::vector<int> rowTicks;
  std::vector<uint16_t> rowsRead;
  pc.Run([&] {
    ASSERT_TRUE(LoadSongWithoutTimer());
    EXPECT_EQ(Speed, 6);
    for (int tick = 1; tick <= 40; ++tick) {
      const uint16_t before = SongPosition.row;
      PlayerTick();
      if (SongPosition.row != before) rowTicks.push_back(tick);
      rowsRead.push_back(uint16_t(SongPosition.row));
      if (tick == 7) Sequencer.PatternDelayCount = 2;  // as a pattern delay of 2 in row 1 leaves it
    }
  });
  EXPECT_EQ(rowTicks, (std::vector<int>{1, 7, 13 + 12, 31, 37}));
  EXPECT_EQ(rowsRead[0], 1);
  EXPECT_EQ(rowsRead[12], 2);  // tick 13: held
  EXPECT_EQ(rowsRead[23], 2);  // tick 24: still held
  EXPECT_EQ(rowsRead[24], 3);
}

// The whole path: the song started on the card's timer plays C-4 of a 64-sample sine recorded at
// 8363 Hz, so the card puts out 8363 / 64 Hz on the left (channel 0's pan is 0).
TEST(PlayerTick, SongNoteIsHeardAtItsPitchAndLevel) {
  S3mModule module;
  module.Channels(1);
  S3mInstrument sine{.loopBegin = 0, .loopEnd = 64, .volume = 64, .flags = 1};
  for (int i = 0; i <= 64; ++i) {
    sine.sample.push_back(uint8_t(128 + std::lround(100 * std::sin(2 * M_PI * i / 64))));
  }
  module.instruments = {sine};
  module.patterns = {
      S3mPattern{.entries = {{.row = 0, .channel = 0, .note = Note(4, 0), .instrument = 1}}}};
  SoundMachine pc(module.Build());
  pc.Run([&] {
    PrepareSound();
    ASSERT_TRUE(SoundStart());
    host::Machine& m = host::Machine::Current();
    pc.ClearAudio();
    m.AdvanceTo(m.Now() + host::kSecond);
  });
  std::vector<double> left, right;
  const auto& audio = pc.audio();
  for (size_t i = 4410 * 2; i < audio.size(); i += 2) {
    left.push_back(audio[i]);
    right.push_back(audio[i + 1]);
  }
  double first = -1, last = -1, sum = 0;
  int crossings = 0;
  for (size_t i = 1; i < left.size(); ++i) {
    sum += left[i] * left[i];
    if (left[i - 1] < 0 && left[i] >= 0) {
      const double t = double(i - 1) - left[i - 1] / (left[i] - left[i - 1]);
      if (first < 0) first = t;
      last = t;
      ++crossings;
    }
  }
  const double hz = (crossings - 1) * 44100.0 / (last - first);
  // Every tick holds the voice for the few microseconds of its stop and restart writes.
  EXPECT_NEAR(hz, 8363.0 / 64, 8363.0 / 64 * 0.003);
  const double rms = std::sqrt(sum / double(left.size()));
  const double expected = 100 * 256 * std::pow(1.002709201, -(4095.0 - 0xDF8)) / std::sqrt(2.0);
  EXPECT_NEAR(20 * std::log10(rms / expected), 0, 0.5);
  for (double r : right) ASSERT_EQ(r, 0);
}

}  // namespace
