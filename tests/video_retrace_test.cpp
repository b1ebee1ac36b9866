// The retrace wait and the page flip while an interrupt holds the processor across the retrace:
// the card's timer interrupt runs the player with interrupts disabled for longer than the
// retrace's two-line pulse. The wait still ends in the frame of the retrace, right after the
// interrupt, and the flip's page is on display when it does.
#include <gtest/gtest.h>

#include <vector>

#include "platform/hw.h"
#include "support/test_machine.h"
#include "video/screen.h"

namespace {

using host::kMicrosecond;
using host::Time;
using testing_support::TestMachine;

// An interrupt on IRQ 5 at a time set from the frames' retraces.
class InterruptSource : public host::TimedDevice {
 public:
  explicit InterruptSource(host::Machine& m) : m_(m) {}
  void At(Time t) { next_ = t; }
  Time NextEvent() const override { return next_; }
  void RunUntil(Time now) override {
    if (next_ > now) return;
    raised_ = !raised_;
    m_.SetIrqLine(5, raised_);
    next_ = raised_ ? next_ + kMicrosecond : host::kNever;
  }

 private:
  host::Machine& m_;
  Time next_ = host::kNever;
  bool raised_ = false;
};

// The handler holds the processor this long, with interrupts disabled, as the player does.
Time HandlerLength = 0;
std::vector<Time> HandlerEnds;

void LongHandler() {
  host::Machine& m = host::Machine::Current();
  m.AdvanceTo(m.Now() + HandlerLength);
  HandlerEnds.push_back(m.Now());
  hw::Out8(0x20, 0x20);
}

void InstallHandler() {
  const hw::FarPtr handler = hw::InterruptHandlerVector(&LongHandler);
  hw::Write16(hw::FarPtr(0, 0x0D * 4), handler.offset);
  hw::Write16(hw::FarPtr(0, 0x0D * 4 + 2), handler.segment);
  hw::Out8(0x21, uint8_t(hw::In8(0x21) & ~0x20));
}

struct Case {
  const char* name;
  Time before;  // the interrupt begins this long before a retrace
  Time length;
  Time work;  // each frame's work, from the retrace on
  bool flip;
};

struct Wait {
  uint64_t frame;  // the frame the beam is in when the wait ends
  Time at;
  uint16_t shown;     // the start address the display uses then
  uint16_t expected;  // the page the flip showed
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class CoveredRetraceTest : public testing::TestWithParam<Case> {};

TEST_P(CoveredRetraceTest, TheWaitEndsInTheFrameOfTheRetrace) {
  const Case c = GetParam();
  TestMachine pc;
  host::Machine& m = pc.machine();
  InterruptSource source(m);
  m.AttachTimed(&source);
  HandlerLength = c.length;
  HandlerEnds.clear();
  Time lastRetrace = 0;
  pc.host().onFrame = [&](const host::Frame& f) {
    lastRetrace = f.time;
    source.At(f.time + m.vga().FramePeriod() - c.before);
  };
  std::vector<Wait> waits;
  pc.Run([&] {
    SetPlanarMode();
    InstallHandler();
    WaitRetrace();  // a retrace seen: the wait knows when the next ones come
    for (int i = 0; i < 6; ++i) {
      m.AdvanceTo(std::max(m.Now(), lastRetrace + c.work));
      const uint16_t page = Video.DrawPage.address;
      if (c.flip) {
        FlipPage();
      } else {
        WaitRetrace();
      }
      waits.push_back({m.vga().framesStarted(), m.Now(), m.vga().DisplayStart(), page});
    }
  });
  ASSERT_EQ(waits.size(), 6u);
  ASSERT_GE(HandlerEnds.size(), 6u);
  const Time line = m.vga().FramePeriod() / 449;
  // Each frame's work ends before its retrace, or the one after when it takes longer.
  const uint64_t step = c.work < m.vga().FramePeriod() ? 1 : 2;
  for (size_t i = 1; i < waits.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "wait " << i);
    EXPECT_EQ(waits[i].frame, waits[i - 1].frame + step);
    // Right after the interrupt that hid the retrace: within a line of its end.
    const auto end = std::lower_bound(HandlerEnds.begin(), HandlerEnds.end(), waits[i].at - line);
    ASSERT_NE(end, HandlerEnds.end());
    EXPECT_LE(waits[i].at, *end + line);
    if (c.flip) {
      EXPECT_EQ(waits[i].shown, waits[i].expected);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Interrupts, CoveredRetraceTest,
    testing::Values(
        // From the lines below the display into the lines after the pulse.
        Case{"below_the_display", 150 * kMicrosecond, 400 * kMicrosecond, 5000 * kMicrosecond,
             true},
        // From the display's last lines on: the wait never sees the lines below the display begin.
        Case{"from_the_display", 1000 * kMicrosecond, 1300 * kMicrosecond, 5000 * kMicrosecond,
             true},
        // Into the next frame's first lines.
        Case{"into_the_next_frame", 200 * kMicrosecond, 1600 * kMicrosecond, 5000 * kMicrosecond,
             false},
        // A frame's work longer than a refresh: the wait begins after the retrace it missed and
        // ends at the next one, hidden as well.
        Case{"after_long_work", 300 * kMicrosecond, 700 * kMicrosecond, 17000 * kMicrosecond,
             true}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The flip's own interrupt: it comes as the flip looks at the retrace bit, before its start
// address write, and holds the processor across the retrace, so that the display takes the new
// start address only at the next one. The flip ends there, with its page on display.
TEST(CoveredRetraceTest, AStartAddressWrittenAfterTheRetraceWaitsForTheNext) {
  TestMachine pc;
  host::Machine& m = pc.machine();
  InterruptSource source(m);
  m.AttachTimed(&source);
  HandlerLength = 500 * kMicrosecond;
  HandlerEnds.clear();
  Time lastRetrace = 0;
  Time period = 0;
  std::vector<std::pair<uint16_t, uint16_t>> flips;  // written, shown when the flip ends
  std::vector<uint64_t> frames;
  // The work ends 8 us before the retrace; the interrupt comes with the flip's first look.
  pc.host().onFrame = [&](const host::Frame& f) {
    lastRetrace = f.time;
    source.At(f.time + m.vga().FramePeriod() - 8 * kMicrosecond + kMicrosecond / 10);
  };
  pc.Run([&] {
    SetPlanarMode();
    InstallHandler();
    WaitRetrace();
    period = m.vga().FramePeriod();
    for (int i = 0; i < 6; ++i) {
      m.AdvanceTo(lastRetrace + period - 8 * kMicrosecond);
      const uint16_t page = Video.DrawPage.address;
      FlipPage();
      flips.emplace_back(page, m.vga().DisplayStart());
      frames.push_back(m.vga().framesStarted());
    }
  });
  ASSERT_EQ(flips.size(), 6u);
  for (size_t i = 0; i < flips.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "flip " << i);
    EXPECT_EQ(flips[i].second, flips[i].first);
    if (i > 0) {
      EXPECT_EQ(frames[i], frames[i - 1] + 2);
    }
  }
}

}  // namespace
