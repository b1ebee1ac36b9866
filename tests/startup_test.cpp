// Start-up: the switches, the usage and error texts, the memory check, the data file, the sound
// menu and the keyboard mask, on the emulated PC.
#include <gtest/gtest.h>

#include "control/entry.h"
#include "control/messages.h"
#include "control/switches.h"
#include "platform/hw.h"
#include "scenes/main_scene.h"
#include "sound/gus.h"
#include "sound/menu.h"
#include "support/temp_dir.h"
#include "support/test_machine.h"
#include "support/test_names.h"

namespace {

using testing_support::TempDir;
using testing_support::TestMachine;

// The flags are checked for failing tails too, because a switch read before the bad one keeps its
// effect: " -S -?" is an error with noStars at 1.
struct SwitchCase {
  const char* tail;
  SwitchResult result;
  uint8_t no3d;
  uint8_t noStars;
};

class SwitchTest : public ::testing::TestWithParam<SwitchCase> {};

// The flags are read from the global MainScene after the run, so the expected zeros hold only if
// both were clear when the test began.
TEST_P(SwitchTest, ParsesTheTail) {
  const SwitchCase& c = GetParam();
  host::MachineConfig config;
  config.commandTail = c.tail;
  TestMachine pc(config);
  SwitchResult result{};
  pc.Run([&] { result = ParseSwitches(); });
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(MainScene.No3D, c.no3d);
  EXPECT_EQ(MainScene.NoStars, c.noStars);
}

constexpr SwitchResult kRun = SwitchResult::kRun;
constexpr SwitchResult kUsage = SwitchResult::kUsage;
constexpr SwitchResult kError = SwitchResult::kError;

// The cases fix where parsing stops. A word without a switch sign ends it, so " x -S" leaves the
// stars on. Letters after a known switch are passed over, as in " -3DX". Once -S and -3D are both
// read, a following -Q is not reported, while " -3D -3" still fails on its second switch, with
// no3d already set. A lone sign is accepted in first place but is an error after -S.
INSTANTIATE_TEST_SUITE_P(
    Tails, SwitchTest,
    ::testing::Values(SwitchCase{"", kRun, 0, 0}, SwitchCase{"    ", kRun, 0, 0},
                      SwitchCase{" x", kRun, 0, 0}, SwitchCase{" x -S", kRun, 0, 0},
                      SwitchCase{" -3d", kRun, 1, 0}, SwitchCase{" /3D", kRun, 1, 0},
                      SwitchCase{" -s", kRun, 0, 1}, SwitchCase{" -S -3D", kRun, 1, 1},
                      SwitchCase{" -3D /s", kRun, 1, 1}, SwitchCase{" -3DX", kRun, 1, 0},
                      SwitchCase{" -Sfoo", kRun, 0, 1}, SwitchCase{" -3", kError, 0, 0},
                      SwitchCase{" -3X", kError, 0, 0}, SwitchCase{" -x", kError, 0, 0},
                      SwitchCase{" -S -?", kError, 0, 1}, SwitchCase{" -S x", kRun, 0, 1},
                      SwitchCase{" -S -3D -Q", kRun, 1, 1}, SwitchCase{" -?", kUsage, 0, 0},
                      SwitchCase{" /?", kUsage, 0, 0}, SwitchCase{" -", kRun, 0, 0},
                      SwitchCase{" -S -", kError, 0, 1}, SwitchCase{" -S   /3d", kRun, 1, 1},
                      SwitchCase{" -3D -3", kError, 1, 0}),
    [](const auto& info) { return testing_support::TestName(info.param.tail, info.index); });

// The whole program up to the show: what it prints and how it ends.
struct RunResult {
  int exitCode;
  std::string console;
  // Zero shows that the program ended before the menu waited for a key.
  int keyWaits;
};

RunResult RunProgram(const std::string& tail, bool withDataFile, uint32_t freeParagraphs = 0,
                     std::string keys = "") {
  // Declared before the machine, so it is destroyed after it and the data file is there for the
  // whole run.
  TempDir dir;
  if (withDataFile) dir.Write("zorva.dat", std::vector<uint8_t>(377401, 0));
  host::MachineConfig config;
  config.dosDirectory = dir.path();
  config.commandTail = tail;
  config.freeParagraphsAfterShrink = freeParagraphs;
  TestMachine pc(config);
  for (char k : keys) pc.host().keys.push_back(uint8_t(k));
  // Once the show runs, Esc ends it.
  pc.host().onFrame = [&](const host::Frame&) { pc.machine().SendScanCode(0x01); };
  const int code = pc.Run([] { ZorvaMain(); });
  return {code, pc.host().console, pc.host().keyWaits};
}

// The comparison is byte for byte, so the mixed order of \r and \n and the spaces after "No Sound"
// are part of the expected text.
constexpr char kMenuStart[] =
    "Nemlo Player V0.21\r\n\r\nSelect Sound Card.\n\r   1. Gravis Ultrasound\n\r   2. No Sound"
    "         \n\r";

TEST(StartupTest, UsageTextEndsWithZero) {
  const RunResult r = RunProgram(" -?", true);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.console,
            "The Velmora Party 96 Invitation Intro\n\r\n\r  Usage switch: ZORVA [SWITCH]\r\n"
            "     -3D disable 3D background\n\r     -S  disable background starfield\n\r");
}

TEST(StartupTest, SwitchErrorPrintsItsLineAndTheUsage) {
  const RunResult r = RunProgram(" -x", true);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.console,
            "Switch error...\r\nThe Velmora Party 96 Invitation Intro\n\r\n\r"
            "  Usage switch: ZORVA [SWITCH]\r\n     -3D disable 3D background\n\r"
            "     -S  disable background starfield\n\r");
}

// A paragraph is 16 bytes: 33,651 of them, 538,416 bytes, let the program reach the menu, where
// the queued "2" picks no sound. One paragraph fewer ends it with code 1 before that key is asked
// for.
TEST(StartupTest, MemoryCheckAtTheLimit) {
  const RunResult enough = RunProgram("", true, 33651, "2");
  EXPECT_EQ(enough.exitCode, 0);
  EXPECT_EQ(enough.console, kMenuStart);

  const RunResult tooLittle = RunProgram("", true, 33650, "2");
  EXPECT_EQ(tooLittle.exitCode, 1);
  EXPECT_EQ(tooLittle.console, "Not enought memory, 580Ko needed...");
  EXPECT_EQ(tooLittle.keyWaits, 0);
}

TEST(StartupTest, MissingDataFile) {
  const RunResult r = RunProgram("", false);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.console, "Data file not found...");
  EXPECT_EQ(r.keyWaits, 0);
}

TEST(StartupTest, EmptyTailRunsTheShowWithTheKeyboardMaskedAndEscEndsItInTextMode) {
  TempDir dir;
  dir.Write("zorva.dat", std::vector<uint8_t>(377401, 0));
  host::MachineConfig config;
  config.dosDirectory = dir.path();
  TestMachine pc(config);
  pc.host().keys = {'2'};
  int frames = 0;
  // Zero differs from the mask expected below, so the test also fails if no frame is shown.
  uint8_t maskDuringShow = 0;
  pc.host().onFrame = [&](const host::Frame&) {
    maskDuringShow = pc.machine().pics().master().imr();
    if (++frames == 10) pc.machine().SendScanCode(0x01);
  };
  const int code = pc.Run([] { ZorvaMain(); });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(MainScene.No3D, 0);
  EXPECT_EQ(MainScene.NoStars, 0);
  // Bit 1 of the master mask is IRQ 1, the keyboard, and a set bit blocks the line, so the show
  // has to notice Esc without a keyboard interrupt.
  EXPECT_EQ(maskDuringShow, host::InterruptControllers::kBiosMasterMask | 0x02);
  EXPECT_EQ(pc.host().modes, (std::vector<uint8_t>{0x13, 0x03}));
  // The keyboard line is unmasked again, the rest of the mask as the BIOS left it.
  EXPECT_EQ(pc.machine().pics().master().imr(), host::InterruptControllers::kBiosMasterMask);
}

struct MenuCase {
  const char* keys;
  uint8_t enabled;
  uint16_t port;
  uint16_t irq;
  const char* printedAfterCardPrompt;
};

class MenuTest : public ::testing::TestWithParam<MenuCase> {};

constexpr char kPortPrompt[] =
    "\r\nSelect Gus PORT. \r\n   1. Port 210h \n\r   2. Port 220h \n\r   3. Port 230h \n\r"
    "   4. Port 240h \n\r   5. Port 250h \n\r   6. Port 260h \n\r   7. Port 270h \n\r";
constexpr char kIrqPrompt[] =
    "\r\nSelect Gus IRQ.\r\n   1. IRQ 2\n\r   2. IRQ 3\n\r   3. IRQ 5\n\r   4. IRQ 7\n\r"
    "   5. IRQ 11\n\r   6. IRQ 12\n\r   7. IRQ 15\n\r";

// Ignored keys are checked twice over: the exact console match proves that they print nothing, and
// the empty queue that the menu took them.
TEST_P(MenuTest, ChoosesByDigit) {
  const MenuCase& c = GetParam();
  TestMachine pc;
  for (const char* k = c.keys; *k; ++k) pc.host().keys.push_back(uint8_t(*k));
  pc.Run([] { SoundMenu(); });
  EXPECT_EQ(Driver.SoundEnabled, c.enabled);
  EXPECT_EQ(Driver.GusPort, c.port);
  EXPECT_EQ(Driver.GusIrq, c.irq);
  EXPECT_EQ(pc.host().console, std::string(kMenuStart) + c.printedAfterCardPrompt);
  EXPECT_TRUE(pc.host().keys.empty());
}

// The cases below keep a pointer into this string, so it must be defined before them and stay
// unchanged while the tests run.
const std::string kBothPrompts = std::string(kPortPrompt) + kIrqPrompt;

// In "108975" the 1 picks the card, the port prompt ignores 0, 8 and 9 and takes 7 for 270h, and
// the IRQ prompt takes 5, its fifth line, for IRQ 11. The literal after \x1b is split because a
// hex escape would swallow the digit 2 that follows.
INSTANTIATE_TEST_SUITE_P(Keys, MenuTest,
                         ::testing::Values(MenuCase{"2", 0, 0, 0, ""},
                                           MenuCase{"3\x1b"
                                                    "2",
                                                    0, 0, 0, ""},  // ignored keys print nothing
                                           MenuCase{"143", 1, 0x240, 5, kBothPrompts.c_str()},
                                           MenuCase{"1089"
                                                    "7"
                                                    "5",
                                                    1, 0x270, 11, kBothPrompts.c_str()},
                                           MenuCase{"1"
                                                    "1"
                                                    "0"
                                                    "7",
                                                    1, 0x210, 15, kBothPrompts.c_str()},
                                           MenuCase{"1"
                                                    "6"
                                                    "1",
                                                    1, 0x260, 2, kBothPrompts.c_str()}),
                         [](const auto& info) {
                           return testing_support::TestName(info.param.keys, info.index);
                         });

// None of the three keys answers the card prompt, so the menu waits a fourth time. The queue is
// empty by then, which stops the machine instead of hanging the test.
TEST(MenuTest, WaitsOnWithoutAnAcceptedKey) {
  TestMachine pc;
  pc.host().keys = {'3', 0x1b, '0'};
  pc.Run([] { SoundMenu(); });
  EXPECT_EQ(pc.machine().stopReason(), host::StopReason::kInputEnded);
  EXPECT_EQ(pc.host().console, kMenuStart);
  EXPECT_EQ(pc.host().keyWaits, 4);
}

}  // namespace
