// The native program's own options: every unknown or malformed one ends the program at once with
// a one-line message naming it and exit code 2, before any machine is built.
#include "app/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child_process.h"

namespace {

using namespace std::chrono_literals;

std::string Binary() {
  return ZORVA_NATIVE_BINARY;
}

struct BadOption {
  const char* name;
  std::vector<std::string> args;
  const char* named;  // what the message names
};

class BadOptions : public ::testing::TestWithParam<BadOption> {};

TEST_P(BadOptions, GetAMessageAndExitCode2) {
  const BadOption& bad = GetParam();
  std::vector<std::string> argv = {Binary()};
  argv.insert(argv.end(), bad.args.begin(), bad.args.end());
  hostile::ChildProcess zorva(argv, hostile::ChildProcess::OnPipes());
  const auto code = zorva.WaitForExit(10s);
  ASSERT_TRUE(code.has_value()) << "still running";
  EXPECT_EQ(*code, 2);
  const std::string& out = zorva.output();
  EXPECT_TRUE(out.starts_with("zorva: ")) << out;
  EXPECT_NE(out.find(bad.named), std::string::npos) << out;
  EXPECT_EQ(out.find('\n'), out.size() - 1) << "one line: " << out;
}

const BadOption kBadOptions[] = {
    {"Unknown", {"--frobnicate"}, "--frobnicate"},
    {"UnknownWithValue", {"--frobnicate=3"}, "--frobnicate"},
    {"BareDashes", {"--"}, "--"},
    {"FlagWithValue", {"--headless=yes"}, "--headless"},
    {"PortOffTheCard", {"--gus-port=0x245"}, "--gus-port"},
    {"PortNotANumber", {"--gus-port=two-forty"}, "--gus-port"},
    {"PortEmpty", {"--gus-port="}, "--gus-port"},
    {"IrqNoLine", {"--gus-irq=4"}, "--gus-irq"},
    {"IrqHuge", {"--gus-irq=99999999999999999999999"}, "--gus-irq"},
    {"TimeWithoutUnit", {"--time-limit=12"}, "--time-limit"},
    {"TimeNegative", {"--time-limit=-1s"}, "--time-limit"},
    {"TimeNotANumber", {"--time-limit=nans"}, "--time-limit"},
    {"TimeTooLarge", {"--time-limit=1e400s"}, "--time-limit"},
    {"KeyWithoutTime", {"--key=esc"}, "--key"},
    {"KeyUnknown", {"--key=1s:hyperspace"}, "--key"},
    {"KeyBadTime", {"--key=soon:esc"}, "--key"},
    {"ScanTooLarge", {"--scan=1s:0x100"}, "--scan"},
    {"ScanNotANumber", {"--scan=1s:esc"}, "--scan"},
    {"FramesBackwards", {"--frames=5-2"}, "--frames"},
    {"FramesEmptyItem", {"--frames=1,,2"}, "--frames"},
    {"FreeMemoryZero", {"--free-memory=0"}, "--free-memory"},
    {"FreeMemoryTooMuch", {"--free-memory=65536"}, "--free-memory"},
    {"DirEmpty", {"--dir="}, "--dir"},
    {"MenuWithoutKeys", {"--menu"}, "--menu"},
    {"WavWithoutCard", {"--no-gus", "--wav=out.wav"}, "--wav"},
    {"LaterOptionBad", {"--headless", "--menu=2", "--gus-irq=6"}, "--gus-irq"},
};

INSTANTIATE_TEST_SUITE_P(Native, BadOptions, ::testing::ValuesIn(kBadOptions),
                         [](const auto& info) { return std::string(info.param.name); });

// The longest times the options take are 10^19 picoseconds: within the virtual clock, though
// past what a signed 64-bit rounding holds.
TEST(OptionTimes, TheLongestAreTakenAsWritten) {
  EXPECT_EQ(app::ParseWhen("10000000s"), 10000000 * host::kSecond);
  EXPECT_EQ(app::ParseWhen("9999999.5s"), 9999999 * host::kSecond + host::kSecond / 2);
  EXPECT_EQ(app::ParseWhen("1000000000f"),
            host::ScaledTime(1000000000ull * 800 * 449, 1, 25175000));
}

// The DOS program's command tail holds 126 bytes; a longer command line is cut, not overrun.
TEST(CommandLine, ALongerTailThanDosHoldsIsCut) {
  hostile::ChildProcess zorva({Binary(), "--headless", "--menu=2", "--no-gus", "--time-limit=1s",
                               "--dir=/nonexistent", std::string(300, 'S') + " -3D"},
                              hostile::ChildProcess::OnPipes());
  const auto code = zorva.WaitForExit(20s);
  ASSERT_TRUE(code.has_value());
  // No data file in that directory: the program's own message and its failure code.
  EXPECT_EQ(*code, 1);
  EXPECT_NE(zorva.output().find("Data file not found..."), std::string::npos) << zorva.output();
}

}  // namespace
