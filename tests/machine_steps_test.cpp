// The program run in steps: a front end that must return to its own event loop pauses the
// program from its callbacks and resumes it later, the clock standing still in between.
#include <gtest/gtest.h>

#include "support/test_machine.h"

namespace {

using testing_support::TestMachine;

// Waits for interrupts for ever: the VGA's retraces come as frames all the same.
void IdleForEver() {
  for (;;) hw::Halt();
}

TEST(MachineSteps, EachResumeRunsToTheNextPauseAndTheClockWaits) {
  TestMachine tm;
  host::Machine& pc = tm.machine();
  host::Time frameTime = 0;
  tm.host().onFrame = [&](const host::Frame& frame) {
    frameTime = frame.time;
    pc.Pause();
  };
  pc.Start(&IdleForEver);
  host::Time last = 0;
  for (uint64_t step = 1; step <= 5; ++step) {
    ASSERT_TRUE(pc.Resume());
    EXPECT_EQ(tm.host().frameCount, step);
    EXPECT_EQ(pc.Now(), frameTime) << "the program went on past the pause";
    EXPECT_GT(frameTime, last);
    last = frameTime;
  }
  // A stop asked for while paused takes effect as soon as the program goes on.
  pc.RequestStop(host::StopReason::kHostStop, "closed");
  EXPECT_FALSE(pc.Resume());
  EXPECT_TRUE(pc.finished());
  EXPECT_EQ(pc.stopReason(), host::StopReason::kHostStop);
  EXPECT_EQ(pc.exitCode(), -1);
  EXPECT_FALSE(pc.Resume()) << "a finished program cannot go on";
}

// The BIOS key wait of a host that has no key yet pauses until its event loop brings one.
class PausingKeys : public host::MachineHost {
 public:
  void ConsoleOutput(std::string_view) override {}
  std::optional<uint8_t> WaitKey() override {
    while (keys.empty()) {
      ++pauses;
      machine->Pause();
    }
    const uint8_t k = keys.front();
    keys.erase(keys.begin());
    return k;
  }
  host::Machine* machine = nullptr;
  std::string keys;
  int pauses = 0;
};

TEST(MachineSteps, AKeyWaitPausedUntilTheKeyIsThereGetsThatKey) {
  PausingKeys host;
  host::Machine pc({}, host);
  host.machine = &pc;
  static uint8_t got[2];
  pc.Start([] {
    got[0] = hw::BiosWaitKey();
    got[1] = hw::BiosWaitKey();
    hw::DosExit(7);
  });
  ASSERT_TRUE(pc.Resume());
  const host::Time waiting = pc.Now();
  ASSERT_TRUE(pc.Resume()) << "no key yet: it waits on";
  host.keys = "4";
  ASSERT_TRUE(pc.Resume());
  host.keys = "2";
  EXPECT_FALSE(pc.Resume());
  EXPECT_EQ(host.pauses, 3);
  EXPECT_EQ(pc.exitCode(), 7);
  EXPECT_EQ(got[0], '4');
  EXPECT_EQ(got[1], '2');
  EXPECT_EQ(pc.Now(), waiting) << "the clock stands still while the BIOS waits for a key";
}

TEST(MachineSteps, RunGoesOnThroughPausesToTheEnd) {
  TestMachine tm;
  host::Machine& pc = tm.machine();
  tm.host().onFrame = [&pc](const host::Frame&) { pc.Pause(); };
  EXPECT_EQ(pc.Run([] {
    for (int i = 0; i < 3; ++i) hw::Halt();
    hw::DosExit(9);
  }),
            9);
  EXPECT_GT(tm.host().frameCount, 3u);
}

}  // namespace
