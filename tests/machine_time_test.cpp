// The emulated PC's clock: its arithmetic exact to the picosecond over a day and more, the
// beam's frames, retrace and input status at their picoseconds after 24 hours, a polled status
// that skips to its change, and devices whose next event moves in a front end's callback.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "support/test_machine.h"

namespace {

using testing_support::TestMachine;
using u128 = unsigned __int128;

constexpr host::Time kDay = 24 * 3600 * host::kSecond;

TEST(TimeArithmetic, IsExactWhereProductsPass64Bits) {
  struct Case {
    uint64_t a, b, d;
  };
  const Case cases[] = {
      {1, 1, 1},
      {359200ull * 6048000, host::kSecond, 25175000},  // a day of frames in dots
      {404100ull * 6881000, host::kSecond, 28322000},
      {0xFFFFFFFFFFFull, 0xFFFFFFFFull, 0xFFFFFFFFull},
      {kDay * 3, 617400, 14 * host::kSecond},
      {kDay, 25175000, 359200 * host::kSecond},  // a divisor above 32 bits
      {12345678901234567ull, 98765, 4294967291ull},
      {7, 0, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::MulDiv(c.a, c.b, c.d), uint64_t(u128(c.a) * c.b / c.d))
        << c.a << " * " << c.b << " / " << c.d;
  }
  for (uint64_t frames : {0ull, 1ull, 70ull, 6048000ull, 6048071ull, 60480000ull}) {
    const uint64_t dots = frames * 359200;
    EXPECT_EQ(host::ScaledTime(dots, 1, 25175000), uint64_t(u128(dots) * host::kSecond / 25175000));
    const host::Time t = uint64_t(u128(dots) * host::kSecond / 25175000);
    for (host::Time at : {t, t + 1, t - (t > 0)}) {
      EXPECT_EQ(host::PeriodsIn(at, 359200, 25175000),
                uint64_t(u128(at) * 25175000 / (u128(359200) * host::kSecond)))
          << at;
    }
  }
}

// The text mode the BIOS leaves: 900 dots a line, 449 lines, 28.322 MHz; lines 0-399 shown,
// 720 dots of each; the vertical retrace on lines 412 and 413. Frame n starts at the picosecond
// its exact time falls in; a line of it counts from the first picosecond at or after the line's
// exact start, and its display ends the picosecond its exact end falls in.
constexpr uint64_t kClock = 28322000, kDotsPerLine = 900, kLines = 449;
host::Time FrameStart(uint64_t n) {
  return host::Time(u128(n) * kDotsPerLine * kLines * host::kSecond / kClock);
}
host::Time LineCounted(uint64_t line) {
  const u128 exact = u128(line) * kDotsPerLine * host::kSecond;
  return host::Time((exact + kClock - 1) / kClock);
}
host::Time LineStart(uint64_t line) {
  return host::Time(u128(line) * kDotsPerLine * host::kSecond / kClock);
}
host::Time DisplayLength() {
  return host::Time(u128(720) * host::kSecond / kClock);
}

// Input status 1 as the program reads it at exactly `at` (another port read first, so that the
// bus does not take the read as a polled repeat).
uint8_t StatusAt(host::Time at) {
  host::Machine& m = host::Machine::Current();
  m.AdvanceTo(at - 500 * host::kNanosecond);
  (void)hw::In8(0x3CC);
  const uint8_t value = hw::In8(0x3DA);
  EXPECT_EQ(m.Now(), at);
  return value;
}

TEST(Beam, KeepsItsFramesAndStatusToThePicosecondAfterADay) {
  host::MachineConfig config;
  config.timeLimit = kDay + 3600 * host::kSecond;
  TestMachine pc(config);
  host::Machine& m = pc.machine();
  m.vga().SetFrameSink(nullptr);
  const uint64_t n = uint64_t(u128(kDay) * kClock / (u128(kDotsPerLine) * kLines * host::kSecond));
  const host::Time start = FrameStart(n);
  // Each look in a frame of its own, that many picoseconds into it.
  const host::Time offsets[] = {LineCounted(7) - 1,
                                LineCounted(7),
                                LineStart(7) + DisplayLength() - 1,
                                LineStart(7) + DisplayLength(),
                                LineCounted(400) - 1,
                                LineCounted(400),
                                LineCounted(412) - 1,
                                LineCounted(412),
                                LineCounted(414) - 1,
                                LineCounted(414)};
  std::vector<uint8_t> looks;
  uint64_t framesAtStart = 0;
  bool retraceBefore = true, retraceAt = false;
  pc.Run([&] {
    hw::DisableInterrupts();  // nothing between a look's two reads
    m.AdvanceTo(start);
    framesAtStart = m.vga().framesStarted();
    const host::Time retrace = start + LineStart(412);
    retraceBefore = m.vga().InVerticalRetrace(retrace - 1);
    retraceAt = m.vga().InVerticalRetrace(retrace);
    for (size_t i = 0; i < std::size(offsets); ++i) {
      looks.push_back(StatusAt(FrameStart(n + 1 + i) + offsets[i]));
    }
  });
  EXPECT_EQ(framesAtStart, n);
  EXPECT_FALSE(retraceBefore);
  EXPECT_TRUE(retraceAt);
  // Bit 0: blanked; bit 3: in the vertical retrace.
  const uint8_t expected[] = {0x01, 0x00, 0x00, 0x01, 0x01, 0x01, 0x01, 0x09, 0x09, 0x01};
  ASSERT_EQ(looks.size(), std::size(expected));
  for (size_t i = 0; i < looks.size(); ++i) {
    EXPECT_EQ(looks[i], expected[i]) << "look " << i << " at +" << offsets[i];
  }
}

TEST(Beam, APolledStatusSkipsToItsChange) {
  TestMachine pc;
  host::Machine& m = pc.machine();
  host::Time first = 0, second = 0;
  uint8_t before = 0, after = 0;
  pc.Run([&] {
    hw::DisableInterrupts();
    // In the blank lines below the display, before the retrace: the next change is its start.
    m.AdvanceTo(FrameStart(3) + LineStart(405));
    before = hw::In8(0x3DA);
    first = m.Now();
    after = hw::In8(0x3DA);
    second = m.Now();
  });
  EXPECT_EQ(before, 0x01);
  EXPECT_EQ(after, 0x09);
  EXPECT_EQ(first, FrameStart(3) + LineStart(405) + 250 * host::kNanosecond);
  EXPECT_EQ(second, FrameStart(3) + LineStart(412) + 250 * host::kNanosecond);
}

// A device of the front end whose next event the front end sets in its callbacks, while the
// program does nothing but poll the retrace.
class Alarm : public host::TimedDevice {
 public:
  explicit Alarm(const host::Clock& clock) : clock_(clock) {}
  host::Time NextEvent() const override { return due_; }
  void RunUntil(host::Time) override {
    rang.push_back(clock_.Now());
    due_ = host::kNever;
  }
  void Set(host::Time at) {
    due_ = at;
    set.push_back(at);
  }
  std::vector<host::Time> set, rang;

 private:
  const host::Clock& clock_;
  host::Time due_ = host::kNever;
};

class AlarmHost : public host::MachineHost {
 public:
  void ConsoleOutput(std::string_view) override {
    if (onPrint) onPrint();
  }
  std::optional<uint8_t> WaitKey() override { return std::nullopt; }
  void OnFrame(const host::Frame& frame) override {
    if (onFrame) onFrame(frame);
  }
  std::function<void()> onPrint;
  std::function<void(const host::Frame&)> onFrame;
};

void PollRetraces(int frames) {
  for (int frame = 0; frame < frames; ++frame) {
    while (hw::In8(0x3DA) & 0x08) {
    }
    while (!(hw::In8(0x3DA) & 0x08)) {
    }
  }
}

TEST(Events, ADeviceMovedInAFrameCallbackRunsOnTime) {
  AlarmHost host;
  host::Machine m({}, host);
  Alarm alarm(m.clock());
  m.AttachTimed(&alarm);
  host.onFrame = [&](const host::Frame& frame) {
    alarm.Set(frame.time + 3 * host::kMillisecond + 17);
  };
  m.Run([] { PollRetraces(5); });
  ASSERT_GE(alarm.rang.size(), 4u);
  for (size_t i = 0; i < alarm.rang.size(); ++i) EXPECT_EQ(alarm.rang[i], alarm.set[i]) << i;
}

TEST(Events, ADeviceMovedWhileTheProgramPrintsRunsOnTime) {
  AlarmHost host;
  host::Machine m({}, host);
  Alarm alarm(m.clock());
  m.AttachTimed(&alarm);
  // Due before anything else the bus knows of: the frame starts a good millisecond later.
  host.onPrint = [&] { alarm.Set(m.Now() + 100 * host::kMicrosecond + 3); };
  m.Run([] {
    PollRetraces(1);
    (void)hw::In8(0x3CC);  // the bus has looked at the devices' events since the retrace
    hw::DosPrint("x$");
    PollRetraces(2);
  });
  ASSERT_EQ(alarm.rang.size(), 1u);
  EXPECT_EQ(alarm.rang[0], alarm.set[0]);
}

}  // namespace
