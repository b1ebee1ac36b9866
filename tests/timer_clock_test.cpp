// The 8254's channel 0 on the emulated PC as a program reads it (the read-back of count and
// status, the counter latch), and the clock that the system reads from it.
#include "services/timer_clock.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/hw.h"
#include "support/test_machine.h"

namespace {

using testing_support::TestMachine;

constexpr double kCountsPerPicosecond = 1193182.0 / 1e12;

// Read-back of counter 0's status and count, and when the command reached the timer.
struct ReadBack {
  uint8_t status;
  uint16_t count;
  host::Time at;
};

ReadBack ReadCounter0(TestMachine& pc) {
  hw::Out8(0x43, 0xC2);
  const host::Time at = pc.accesses().back().time;
  const uint8_t status = hw::In8(0x40);
  const uint8_t low = hw::In8(0x40);
  const uint8_t high = hw::In8(0x40);
  return {status, uint16_t(low | high << 8), at};
}

// The BIOS's mode 3 with 65,536 counts: down by two from 65,536 through each half of the 54.9 ms
// period, the output high in the first half; each tick of the BIOS comes as the output rises.
TEST(Timer, TheBiosModeCountsDownByTwoThroughEachHalf) {
  TestMachine pc;
  pc.TapPorts();
  host::Machine& m = pc.machine();
  std::vector<ReadBack> reads;
  pc.Run([&] {
    for (host::Time t = 3 * host::kMillisecond; t < 120 * host::kMillisecond;
         t += 7 * host::kMillisecond) {
      m.AdvanceTo(t);
      reads.push_back(ReadCounter0(pc));
    }
  });
  ASSERT_GT(reads.size(), 15u);
  for (const ReadBack& r : reads) {
    const uint64_t clocks = uint64_t(double(r.at) * kCountsPerPicosecond);
    const uint32_t into = uint32_t(clocks % 65536);
    const bool firstHalf = into < 32768;
    const uint16_t count = uint16_t(65536 - 2 * (into % 32768));
    SCOPED_TRACE(testing::Message() << "at " << r.at << " ps");
    EXPECT_EQ(r.status, (firstHalf ? 0x80 : 0x00) | 0x36);  // low then high byte, mode 3
    EXPECT_NEAR(r.count, count, 2);
  }
}

// A latched count holds while time goes on and a second latch command does not replace it; the
// read-back gives the status first, and each latch goes once it has been read.
TEST(Timer, LatchesHoldUntilRead) {
  TestMachine pc;
  pc.TapPorts();
  host::Machine& m = pc.machine();
  uint16_t latched = 0, afterSecondLatch = 0, later = 0;
  uint8_t status = 0;
  ReadBack first{};
  pc.Run([&] {
    m.AdvanceTo(5 * host::kMillisecond);
    first = ReadCounter0(pc);
    hw::Out8(0x43, 0x00);  // counter latch
    m.AdvanceTo(9 * host::kMillisecond);
    hw::Out8(0x43, 0x00);
    latched = uint16_t(hw::In8(0x40) | hw::In8(0x40) << 8);
    m.AdvanceTo(12 * host::kMillisecond);
    hw::Out8(0x43, 0xE2);  // the status alone
    status = hw::In8(0x40);
    later = uint16_t(hw::In8(0x40) | hw::In8(0x40) << 8);  // the count as it runs
    hw::Out8(0x43, 0x00);
    afterSecondLatch = uint16_t(hw::In8(0x40) | hw::In8(0x40) << 8);
  });
  // 5 ms: 5,966 clocks into the first half; the latch a few microseconds on.
  EXPECT_NEAR(first.count, 65536 - 2 * 5966, 4);
  EXPECT_NEAR(latched, first.count, 20);
  EXPECT_EQ(status, 0x80 | 0x36);
  EXPECT_NEAR(later, 65536 - 2 * 14318, 6);  // 12 ms
  EXPECT_NEAR(afterSecondLatch, later, 6);
}

// The clock's readings move with the virtual time in the BIOS's mode and in the rate generator's
// mode 2 alike, across the BIOS's ticks: every difference is the time between them.
TEST(Timer, TheClockFollowsTimeInEitherMode) {
  for (const bool rateGenerator : {false, true}) {
    SCOPED_TRACE(rateGenerator ? "mode 2" : "mode 3");
    TestMachine pc;
    host::Machine& m = pc.machine();
    std::vector<std::pair<host::Time, uint32_t>> readings;
    pc.Run([&] {
      if (rateGenerator) {
        hw::Out8(0x43, 0x34);
        hw::Out8(0x40, 0);
        hw::Out8(0x40, 0);
      }
      for (int i = 0; i < 60; ++i) {
        m.AdvanceTo(m.Now() + 4321 * host::kMicrosecond);
        const host::Time before = m.Now();
        readings.emplace_back(before, TimerCounts());
      }
    });
    for (size_t i = 1; i < readings.size(); ++i) {
      const double elapsed = double(readings[i].first - readings[0].first) * kCountsPerPicosecond;
      EXPECT_NEAR(double(readings[i].second - readings[0].second), elapsed, 3) << i;
    }
  }
}

}  // namespace
