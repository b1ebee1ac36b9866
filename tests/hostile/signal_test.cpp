// The native program stopped from outside: SIGINT, SIGTERM and SIGHUP during the sound menu and
// during the show, every other signal that ends a process, Ctrl+C and Ctrl+Z typed at the menu,
// a stop it cannot see, and the window closed (at its own menu and during
// the show). Each ends the program within
// moments, with the terminal's modes as the program found them (on a pseudo-terminal of its own)
// and, in the window, the sound written out and its device closed through the ordinary way out.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "support/temp_dir.h"
#include "virtual_display.h"

namespace {

using namespace std::chrono_literals;
using hostile::ChildProcess;

constexpr auto kPromptly = 3s;
// SDL's first window on a software GL takes its time on a loaded machine; the wait ends as soon
// as the window is there.
constexpr auto kWindowUp = 30s;

std::string DataDirectory() {
  return std::filesystem::path(ZORVA_BUILT_DATA_FILE).parent_path();
}

bool HaveDataFile() {
  return std::filesystem::exists(ZORVA_BUILT_DATA_FILE);
}

// Waits until the program has put the terminal into its raw mode for the key read.
bool WaitForRawMode(ChildProcess& zorva) {
  const auto until = std::chrono::steady_clock::now() + 10s;
  while (zorva.ModesNow().c_lflag & ICANON) {
    if (std::chrono::steady_clock::now() > until) return false;
    zorva.output();
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// The program in a window on `display`, with one option more, on a pseudo-terminal of its own.
ChildProcess InTheWindow(const hostile::VirtualDisplay& display, const std::string& option) {
  return ChildProcess(
      {ZORVA_NATIVE_BINARY, "--dir=" + DataDirectory(), option},
      ChildProcess::OnTerminal({"DISPLAY=" + display.name(), "SDL_AUDIODRIVER=dummy",
                                // The X11 driver's D-Bus and GL libraries keep
                                // what they allocate until the process ends.
                                "LSAN_OPTIONS=detect_leaks=0"}));
}

// At the terminal, with a display that nobody sees: SDL's offscreen one, taken when asked for.
// The test is the program's parent (or its session leader's, in a group of its own): a plain
// parent, which restores no modes of its own as an interactive shell would.
ChildProcess AtTheTerminal(const std::vector<std::string>& options, bool ownGroup = false) {
  std::vector<std::string> argv = {ZORVA_NATIVE_BINARY, "--dir=" + DataDirectory()};
  argv.insert(argv.end(), options.begin(), options.end());
  auto how = ChildProcess::OnTerminal({"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
                                       // The offscreen driver's EGL and GL libraries keep what
                                       // they allocate until the process ends.
                                       "LSAN_OPTIONS=detect_leaks=0"});
  how.ownGroup = ownGroup;
  return ChildProcess(argv, how);
}

bool Raw(const termios& modes) {
  return !(modes.c_lflag & ICANON) && !(modes.c_lflag & ECHO);
}

class StopSignal : public ::testing::TestWithParam<int> {};

TEST_P(StopSignal, DuringTheShowEndsTheProgramWithTheTerminalRestored) {
  if (!HaveDataFile()) GTEST_SKIP() << "no built data file";
  // Headless, the show runs as fast as it can: a second of it reaches the main scene.
  ChildProcess zorva({ZORVA_NATIVE_BINARY, "--dir=" + DataDirectory(), "--headless", "--menu=143"},
                     ChildProcess::OnTerminal());
  ASSERT_TRUE(zorva.WaitForOutput("7. IRQ 15", 10s)) << zorva.output();
  std::this_thread::sleep_for(1s);
  ASSERT_FALSE(zorva.WaitForExit(0ms).has_value()) << "ended early: " << zorva.output();
  zorva.Signal(GetParam());
  const auto code = zorva.WaitForExit(kPromptly);
  ASSERT_TRUE(code.has_value()) << "still running";
  EXPECT_EQ(*code, 128 + GetParam()) << zorva.output();
  EXPECT_TRUE(hostile::SameKeyModes(zorva.modesAtStart(), zorva.ModesNow()));
}

INSTANTIATE_TEST_SUITE_P(Native, StopSignal, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) {
                           return std::string(info.param == SIGINT    ? "Sigint"
                                              : info.param == SIGTERM ? "Sigterm"
                                                                      : "Sighup");
                         });

// Every signal that ends the process ends it as it would have, with the terminal back.
class EndingSignal : public ::testing::TestWithParam<int> {};

TEST_P(EndingSignal, DuringTheKeyReadEndsTheProgramWithTheTerminalRestored) {
  if (!HaveDataFile()) GTEST_SKIP() << "no built data file";
  ChildProcess zorva = AtTheTerminal({"--no-gus"});
  ASSERT_TRUE(zorva.WaitForOutput("2. No Sound", 10s)) << zorva.output();
  ASSERT_TRUE(WaitForRawMode(zorva));
  zorva.Signal(GetParam());
  const auto code = zorva.WaitForExit(kPromptly);
  ASSERT_TRUE(code.has_value()) << "still running";
  EXPECT_EQ(*code, 128 + GetParam()) << zorva.output();
  EXPECT_TRUE(hostile::SameKeyModes(zorva.modesAtStart(), zorva.ModesNow()));
}

INSTANTIATE_TEST_SUITE_P(Native, EndingSignal,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1,
                                           SIGUSR2, SIGALRM),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// Ctrl+Z at the menu: stopped, the program leaves the terminal as it found it; continued (as fg
// does), it reads its keys raw again and the menu goes on.
TEST(TerminalStop, CtrlZGivesTheTerminalBackAndContinuingTakesItAgain) {
  if (!HaveDataFile()) GTEST_SKIP() << "no built data file";
  ChildProcess zorva = AtTheTerminal({"--no-gus"}, true);
  ASSERT_TRUE(zorva.WaitForOutput("2. No Sound", 10s)) << zorva.output();
  ASSERT_TRUE(WaitForRawMode(zorva));
  zorva.Type("\x1a");  // the terminal turns it into SIGTSTP for its foreground group
  const auto until = std::chrono::steady_clock::now() + 5s;
  while (Raw(zorva.ModesNow()) && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(hostile::SameKeyModes(zorva.modesAtStart(), zorva.ModesNow()));
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(Raw(zorva.ModesNow())) << "went on by itself";
  zorva.Signal(SIGCONT);
  ASSERT_TRUE(WaitForRawMode(zorva));
  zorva.Type("2");  // no sound: the show starts
  std::this_thread::sleep_for(1s);
  ASSERT_FALSE(zorva.WaitForExit(0ms).has_value()) << "ended early: " << zorva.output();
  zorva.Signal(SIGTERM);
  const auto code = zorva.WaitForExit(kPromptly);
  ASSERT_TRUE(code.has_value()) << "still running";
  EXPECT_EQ(*code, 128 + SIGTERM) << zorva.output();
  EXPECT_TRUE(hostile::SameKeyModes(zorva.modesAtStart(), zorva.ModesNow()));
}

// Stopped where it cannot see it (SIGSTOP), while someone else gives the terminal other modes
// (an interactive shell its own), the program takes its key read's modes again when continued.
TEST(TerminalStop, ContinuedAfterAStopItCouldNotSeeTheKeyReadIsRawAgain) {
  if (!HaveDataFile()) GTEST_SKIP() << "no built data file";
  ChildProcess zorva = AtTheTerminal({"--no-gus"});
  ASSERT_TRUE(zorva.WaitForOutput("2. No Sound", 10s)) << zorva.output();
  ASSERT_TRUE(WaitForRawMode(zorva));
  zorva.Signal(SIGSTOP);
  std::this_thread::sleep_for(100ms);
  zorva.SetModes(zorva.modesAtStart());
  zorva.Signal(SIGCONT);
  ASSERT_TRUE(WaitForRawMode(zorva)) << "still in the modes it was given";
  zorva.Signal(SIGINT);
  const auto code = zorva.WaitForExit(kPromptly);
  ASSERT_TRUE(code.has_value()) << "still running";
  EXPECT_EQ(*code, 128 + SIGINT);
  EXPECT_TRUE(hostile::SameKeyModes(zorva.modesAtStart(), zorva.ModesNow()));
}

TEST(StopKeys, CtrlCAtTheMenuEndsTheProgramWithTheTerminalRestored) {
  if (!HaveDataFile()) GTEST_SKIP() << "no built data file";
  ChildProcess zorva = AtTheTerminal({"--no-gus"});
  ASSERT_TRUE(zorva.WaitForOutput("2. No Sound", 10s)) << zorva.output();
  ASSERT_TRUE(WaitForRawMode(zorva));
  zorva.Type("\x03");  // the terminal turns it into SIGINT for the program
  const auto code = zorva.WaitForExit(kPromptly);
  ASSERT_TRUE(code.has_value()) << "still running";
  EXPECT_EQ(*code, 128 + SIGINT);
  EXPECT_TRUE(hostile::SameKeyModes(zorva.modesAtStart(), zorva.ModesNow()));
}

// The WAV file's header states the size of what follows: the file was closed on the way out, as
// the sound device is, right after.
void ExpectCompleteWav(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path;
  const std::vector<uint8_t> wav{std::istreambuf_iterator<char>(in), {}};
  ASSERT_GE(wav.size(), 44u);
  auto u32 = [&](size_t at) {
    return uint32_t(wav[at] | wav[at + 1] << 8 | wav[at + 2] << 16 | uint32_t(wav[at + 3]) << 24);
  };
  EXPECT_EQ(u32(4), wav.size() - 8);
  EXPECT_EQ(u32(40), wav.size() - 44);
  EXPECT_GT(u32(40), 0u);
}

TEST(StopSignalInTheWindow, EndsTheShowThroughTheOrdinaryWayOut) {
  if (!HaveDataFile()) GTEST_SKIP() << "no built data file";
  testing_support::TempDir dir;
  // The menu typed at the terminal, the show in SDL's offscreen window, the sound on its
  // file-writing audio driver, at the pace of the clock.
  ChildProcess zorva(
      {ZORVA_NATIVE_BINARY, "--dir=" + DataDirectory(),
       "--wav=" + (dir.path() / "show.wav").string()},
      ChildProcess::OnTerminal({"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=disk",
                                "SDL_DISKAUDIOFILE=" + (dir.path() / "device.raw").string(),
                                "LSAN_OPTIONS=detect_leaks=0"}));
  ASSERT_TRUE(zorva.WaitForOutput("2. No Sound", 10s)) << zorva.output();
  for (const char* key : {"1", "4", "3"}) {
    ASSERT_TRUE(WaitForRawMode(zorva)) << zorva.output();
    zorva.Type(key);
    std::this_thread::sleep_for(100ms);
  }
  ASSERT_TRUE(zorva.WaitForOutput("7. IRQ 15", 10s)) << zorva.output();
  std::this_thread::sleep_for(2s);
  ASSERT_FALSE(zorva.WaitForExit(0ms).has_value()) << "ended early: " << zorva.output();
  zorva.Signal(SIGTERM);
  const auto code = zorva.WaitForExit(kPromptly);
  ASSERT_TRUE(code.has_value()) << "still running";
  EXPECT_EQ(*code, 128 + SIGTERM) << zorva.output();
  EXPECT_TRUE(hostile::SameKeyModes(zorva.modesAtStart(), zorva.ModesNow()));
  ExpectCompleteWav(dir.path() / "show.wav");
  EXPECT_GT(std::filesystem::file_size(dir.path() / "device.raw"), 0u) << "no sound was played";
}

TEST(TheWindow, ClosedEndsTheProgramWithTheTerminalRestored) {
  if (!HaveDataFile()) GTEST_SKIP() << "no built data file";
  hostile::VirtualDisplay display;
  if (display.name().empty()) GTEST_SKIP() << "no Xvfb";
  ChildProcess zorva = InTheWindow(display, "--menu=2");
  ASSERT_TRUE(display.CloseWindow("ZORVA", kWindowUp)) << "no window: " << zorva.output();
  const auto code = zorva.WaitForExit(kPromptly);
  ASSERT_TRUE(code.has_value()) << "still running";
  EXPECT_EQ(*code, 0) << zorva.output();
  EXPECT_TRUE(hostile::SameKeyModes(zorva.modesAtStart(), zorva.ModesNow()));
}

// With the text screen in the window the sound menu is there too, and its key wait takes the
// keys typed in the window.
TEST(TheWindow, ASignalAtItsMenuEndsTheProgramWithTheTerminalRestored) {
  if (!HaveDataFile()) GTEST_SKIP() << "no built data file";
  hostile::VirtualDisplay display;
  if (display.name().empty()) GTEST_SKIP() << "no Xvfb";
  ChildProcess zorva = InTheWindow(display, "--text-window");
  ASSERT_TRUE(zorva.WaitForOutput("2. No Sound", 10s)) << zorva.output();
  ASSERT_TRUE(display.WindowIsUp("ZORVA", kWindowUp));
  std::this_thread::sleep_for(500ms);
  zorva.Signal(SIGINT);
  const auto code = zorva.WaitForExit(kPromptly);
  ASSERT_TRUE(code.has_value()) << "still running";
  EXPECT_EQ(*code, 128 + SIGINT) << zorva.output();
  EXPECT_TRUE(hostile::SameKeyModes(zorva.modesAtStart(), zorva.ModesNow()));
}

TEST(TheWindow, ClosedAtItsMenuEndsTheProgramWithTheTerminalRestored) {
  if (!HaveDataFile()) GTEST_SKIP() << "no built data file";
  hostile::VirtualDisplay display;
  if (display.name().empty()) GTEST_SKIP() << "no Xvfb";
  ChildProcess zorva = InTheWindow(display, "--text-window");
  ASSERT_TRUE(zorva.WaitForOutput("2. No Sound", 10s)) << zorva.output();
  ASSERT_TRUE(display.CloseWindow("ZORVA", kWindowUp));
  const auto code = zorva.WaitForExit(kPromptly);
  ASSERT_TRUE(code.has_value()) << "still running";
  EXPECT_EQ(*code, 0) << zorva.output();
  EXPECT_TRUE(hostile::SameKeyModes(zorva.modesAtStart(), zorva.ModesNow()));
}

}  // namespace
