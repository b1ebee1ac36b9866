// The card driver on the emulated PC: the reset's register sequence, the timer count for a
// tempo, the interrupt line's vector, latch and masks on the way in and out, the handler's end
// of interrupt and TickBusy, and the song ticking at its tempo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/hw.h"
#include "sound/gus.h"
#include "sound/gus_irq.h"
#include "sound/gus_reset.h"
#include "sound/gus_timer.h"
#include "sound/module.h"
#include "sound/player.h"
#include "sound/shared_state.h"
#include "support/gus_trace.h"
#include "support/s3m_builder.h"
#include "support/sound_machine.h"
#include "support/sound_program.h"

namespace {

using testing_support::GusTrace;
using testing_support::PrepareSound;
using testing_support::S3mModule;
using testing_support::SoundMachine;
using Trace = std::vector<std::string>;

std::vector<uint8_t> Song(int channels = 4) {
  S3mModule module;
  module.Channels(channels);
  module.instruments.push_back({.sample = std::vector<uint8_t>(100, 0x80)});
  return module.Build();
}

Trace ExpectedReset(int voices, int latchCode) {
  char text[32];
  auto reg8 = [&](int reg, int value) {
    std::snprintf(text, sizeof text, "reg %02X=%02X", reg, value);
    return std::string(text);
  };
  const Trace clear = {"in 006", "reg 41?", "reg 49?", "reg 8F?"};
  Trace t = {reg8(0x4C, 0),
             "delay",
             reg8(0x4C, 1),
             "delay",
             "out 100=03",
             "delay",
             "delay",
             "out 100=00",
             reg8(0x41, 0),
             reg8(0x45, 0),
             reg8(0x49, 0),
             "out 009=80",
             reg8(0x0E, (voices - 1) | 0xC0)};
  t.insert(t.end(), clear.begin(), clear.end());
  for (int v = voices - 1; v >= 0; --v) {
    t.insert(t.end(), {"voice " + std::to_string(v), reg8(0x00, 3), reg8(0x0D, 3), "delay"});
  }
  t.insert(t.end(), clear.begin(), clear.end());
  t.push_back(reg8(0x4C, 7));
  std::snprintf(text, sizeof text, "out 00B=%02X", latchCode);
  t.insert(t.end(), {"out 000=40", text, "out 000=08"});
  for (int v = 0; v < voices; ++v) {
    t.insert(t.end(), {"voice " + std::to_string(v), reg8(0x06, 0x3F), "reg 09=4E20"});
  }
  return t;
}

TEST(GusDriver, ResetProgramsTheCardForItsVoices) {
  struct Case {
    uint16_t activeVoices;
    uint16_t irq;
    int voices;
    int latch;
    uint16_t rate;
  };
  const Case cases[] = {{0, 5, 14, 2, 44100},
                        {14, 3, 14, 3, 44100},
                        {20, 7, 20, 4, 30870},
                        {31, 11, 31, 5, 19916},
                        {40, 15, 32, 7, 19293}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.activeVoices);
    SoundMachine pc;
    auto& tap = pc.test().TapPorts();
    pc.Run([&] {
      Driver.GusPort = 0x240;
      Driver.GusIrq = c.irq;
      Driver.ActiveVoices = c.activeVoices;
      GusReset();
      EXPECT_EQ(Driver.ActiveVoices, c.voices);
      EXPECT_EQ(Driver.OutputRate, c.rate);
    });
    EXPECT_EQ(GusTrace(tap, 0x240), ExpectedReset(c.voices, c.latch));
    EXPECT_EQ(pc.card().activeVoices(), c.voices);
  }
}

TEST(GusDriver, TimerCountFollowsTheTempo) {
  struct Case {
    uint8_t tempo;
    uint8_t count;
  };
  // Below 31 the count would not fit: those tempos run the timer as tempo 31 does.
  const Case cases[] = {{125, 194}, {150, 204}, {32, 12}, {255, 226},
                        {31, 4},    {30, 4},    {1, 4},   {0, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.tempo));
    SoundMachine pc;
    auto& tap = pc.test().TapPorts();
    pc.Run([&] {
      Driver.GusPort = 0x240;
      Tempo = c.tempo;
      GusSetTimer();
    });
    char expected[16];
    std::snprintf(expected, sizeof expected, "reg 47=%02X", c.count);
    EXPECT_EQ(GusTrace(tap, 0x240), Trace{expected});
    EXPECT_EQ(pc.card().timer(2).count(), c.count);
  }
}

uint32_t VectorAt(host::Machine& m, uint8_t vector) {
  const uint8_t* ivt = m.memory() + vector * 4;
  return ivt[0] | ivt[1] << 8 | ivt[2] << 16 | uint32_t(ivt[3]) << 24;
}

TEST(GusDriver, InterruptLineIsSetUpAndGivenBack) {
  struct Case {
    uint16_t irq;
    uint8_t vector;
    uint8_t latch;
    uint8_t masterMask, slaveMask;    // while the song plays
    uint8_t masterAfter, slaveAfter;  // after SoundStop
  };
  constexpr uint8_t kMaster = 0xB8, kSlave = 0x9D;  // as the BIOS leaves them
  const Case cases[] = {
      {2, 0x0A, 1, kMaster, kSlave, kMaster, kSlave},  // only master line 2, already open
      {5, 0x0D, 2, kMaster & ~0x20, kSlave, kMaster, kSlave},
      {7, 0x0F, 4, kMaster & ~0x80, kSlave, kMaster, kSlave},
      {11, 0x73, 5, kMaster, kSlave & ~0x08, kMaster, kSlave},
      {12, 0x74, 6, kMaster, kSlave & ~0x10, kMaster, kSlave},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.irq);
    SoundMachine pc(Song(), {.port = 0x240, .irq = int(c.irq)});
    host::Machine& m = pc.machine();
    const uint32_t bios = VectorAt(m, c.vector);
    uint32_t installed = 0;
    uint8_t master = 0, slave = 0;
    pc.Run([&] {
      PrepareSound(0x240, c.irq);
      ASSERT_TRUE(SoundStart());
      installed = VectorAt(m, c.vector);
      master = m.pics().master().imr();
      slave = m.pics().slave().imr();
      SoundStop();
    });
    const hw::FarPtr handler(uint16_t(installed >> 16), uint16_t(installed));
    EXPECT_NE(installed, bios);
    EXPECT_EQ(Driver.SavedIrqVector.offset, uint16_t(bios));
    EXPECT_EQ(Driver.SavedIrqVector.segment, uint16_t(bios >> 16));
    EXPECT_EQ(master, c.masterMask);
    EXPECT_EQ(slave, c.slaveMask);
    EXPECT_EQ(m.pics().master().imr(), c.masterAfter);
    EXPECT_EQ(m.pics().slave().imr(), c.slaveAfter);
    EXPECT_EQ(VectorAt(m, c.vector), bios);
  }
}

// Runs the song until the card has interrupted n times (the PIT's tick masked off).
void Ticks(int n) {
  hw::Out8(0x21, uint8_t(hw::In8(0x21) | 0x01));
  for (int i = 0; i < n; ++i) hw::Halt();
}

TEST(GusDriver, HandlerAcknowledgesTheTimerAndEndsTheInterrupt) {
  struct Case {
    uint16_t irq;
    Trace end;
  };
  const Case cases[] = {
      {5, {"pic 20=20"}}, {12, {"pic 20=20", "pic A0=64"}}, {11, {"pic 20=20", "pic A0=63"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.irq);
    SoundMachine pc(Song(), {.port = 0x240, .irq = int(c.irq)});
    pc.Run([&] {
      PrepareSound(0x240, c.irq);
      ASSERT_TRUE(SoundStart());
      Ticks(1);
      pc.test().TapPorts();
      Ticks(1);
    });
    const Trace t = GusTrace(pc.test().accesses(), 0x240);
    ASSERT_GT(t.size(), 5u);
    // Skips the mask update of Ticks; the interrupt starts at the status read.
    auto start = std::find(t.begin(), t.end(), "in 006");
    ASSERT_NE(start, t.end());
    EXPECT_EQ(Trace(start, start + 3), (Trace{"in 006", "reg 45=00", "reg 45=08"}));
    EXPECT_EQ(Trace(t.end() - c.end.size(), t.end()), c.end);
  }
}

TEST(GusDriver, InterruptDuringABusyTickOnlyEndsIt) {
  SoundMachine pc(Song());
  uint16_t rowBefore = 0;
  pc.Run([&] {
    PrepareSound();
    ASSERT_TRUE(SoundStart());
    Ticks(1);
    rowBefore = SongPosition.row;
    Driver.TickBusy = 1;
    pc.test().TapPorts();
    Ticks(1);
    EXPECT_EQ(Driver.TickBusy, 1);
  });
  EXPECT_EQ(SongPosition.row, rowBefore);
  const Trace t = GusTrace(pc.test().accesses(), 0x240);
  EXPECT_EQ(t.back(), "pic 20=20");
  EXPECT_EQ(std::count(t.begin(), t.end(), "in 006"), 0);
  // The timer keeps its interrupt pending: unacknowledged, it raises no new edge.
  EXPECT_TRUE(pc.card().irqLineHigh());
}

TEST(GusDriver, ChannelCountSetsTheVoicesAndTheRate) {
  struct Case {
    int channels;
    int voices;
    uint16_t rate;
  };
  for (const Case& c : {Case{4, 14, 44100}, Case{20, 20, 30870}, Case{32, 32, 19293}}) {
    SCOPED_TRACE(c.channels);
    SoundMachine pc(Song(c.channels));
    pc.Run([&] {
      PrepareSound();
      ASSERT_TRUE(SoundStart());
    });
    EXPECT_EQ(Module.ChannelCount, c.channels);
    EXPECT_EQ(Driver.ActiveVoices, c.voices);
    EXPECT_EQ(Driver.OutputRate, c.rate);
    EXPECT_EQ(pc.card().activeVoices(), c.voices);
  }
}

// Tempo 125 ticks every 62 x 320 us = 19.84 ms; at speed 6 a row lasts six ticks.
TEST(GusDriver, SongTicksAtItsTempo) {
  SoundMachine pc(Song());
  std::vector<host::Time> ticks;
  pc.machine().SetPortTap([&](const host::Machine::PortAccess& a) {
    if (!a.write && a.port == 0x246) ticks.push_back(a.time);
  });
  pc.Run([&] {
    PrepareSound();
    ASSERT_TRUE(SoundStart());
    host::Machine& m = host::Machine::Current();
    m.AdvanceTo(m.Now() + host::kSecond);
  });
  // The reset reads the status twice; the ticks follow.
  ASSERT_EQ(ticks.size(), 4u + 50u);
  for (size_t i = 5; i < ticks.size(); ++i) {
    EXPECT_EQ(ticks[i] - ticks[i - 1], 62 * 320 * host::kMicrosecond) << i;
  }
  EXPECT_EQ(SongPosition.row, 9);  // rows 0..8 played on ticks 1, 7, ..., 49
}

// The card's port is a jumper: chosen wrong, the card is not there and the song stands still.
TEST(GusDriver, CardAtAnotherPortLeavesTheSongStill) {
  for (uint16_t port : {0x220, 0x250}) {
    SCOPED_TRACE(port);
    SoundMachine pc(Song());  // the card is at 0x240
    pc.Run([&] {
      PrepareSound(port, 5);
      EXPECT_TRUE(SoundStart());  // nothing is detected: the load goes to wherever was chosen
      host::Machine& m = host::Machine::Current();
      m.AdvanceTo(m.Now() + host::kSecond);
      SoundStop();
    });
    EXPECT_EQ(SongPosition.row, 0);
    EXPECT_EQ(SongPosition.order, 0);
  }
}

// The line is the latch's: the card follows the IRQ the menu chose, as DOSBox's card does. Each
// line in a test of its own: the player's state starts fresh.
class GusDriverLine : public testing::TestWithParam<uint16_t> {};

TEST_P(GusDriverLine, SongTicksOnTheLineTheMenuChose) {
  SoundMachine pc(Song());  // the card's latch holds IRQ 5 at power-on
  pc.Run([&] {
    PrepareSound(0x240, GetParam());
    ASSERT_TRUE(SoundStart());
    host::Machine& m = host::Machine::Current();
    m.AdvanceTo(m.Now() + host::kSecond);
    SoundStop();
  });
  EXPECT_EQ(SongPosition.row, 9);
}

INSTANTIATE_TEST_SUITE_P(GusDriver, GusDriverLine, testing::Values(2, 3, 7, 11, 12, 15));

TEST(GusDriver, StopSilencesTheCardAndEndsTheTicks) {
  SoundMachine pc(Song());
  uint16_t rowAtStop = 0;
  pc.Run([&] {
    PrepareSound();
    ASSERT_TRUE(SoundStart());
    Ticks(20);
    SoundStop();
    rowAtStop = SongPosition.row;
    host::Machine& m = host::Machine::Current();
    m.AdvanceTo(m.Now() + host::kSecond);
  });
  EXPECT_GT(rowAtStop, 0);
  EXPECT_EQ(SongPosition.row, rowAtStop);
  for (int v = 0; v < 14; ++v) EXPECT_FALSE(pc.card().voice(v).running()) << v;
  EXPECT_FALSE(pc.card().irqLineHigh());
}

TEST(GusDriver, PansComeFromTheChannelSettings) {
  S3mModule module;
  module.channelSettings.fill(0xFF);
  module.channelSettings[0] = 3;
  module.channelSettings[1] = 12;
  module.channelSettings[2] = 0;
  module.channelSettings[3] = 15;
  module.instruments.push_back({.sample = {0x80}});
  SoundMachine pc(module.Build());
  pc.Run([&] {
    PrepareSound();
    ASSERT_TRUE(SoundStart());
  });
  EXPECT_EQ(pc.card().voice(0).pan, 3);
  EXPECT_EQ(pc.card().voice(1).pan, 12);
  EXPECT_EQ(pc.card().voice(2).pan, 0);
  EXPECT_EQ(pc.card().voice(3).pan, 15);
}

TEST(GusDriver, StartFailsWhenTheSongDoesNotFitInMemory) {
  SoundMachine pc({.dataFile = Song(), .freeParagraphs = 1000});
  bool started = true;
  pc.Run([&] {
    PrepareSound();
    started = SoundStart();
  });
  EXPECT_FALSE(started);
}

}  // namespace
