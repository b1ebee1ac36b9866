// The native program's sound-card options.
#include <gtest/gtest.h>

#include "app/options.h"

namespace {

TEST(SoundOptions, CardPortIrqAndWav) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    // Rejected cases give just args and ok; these defaults fill the rest and are not compared.
    bool gus = true;
    uint16_t port = 0x240;
    int irq = 5;
    bool wav = false;
  };
  // Ports parse as hex or decimal: 624 is 0x270. --no-gus and --wav=out.wav each pass alone but
  // are refused together.
  const Case cases[] = {
      {{}, true, true, 0x240, 5, false},
      {{"--gus-port=0x220", "--gus-irq=11"}, true, true, 0x220, 11, false},
      {{"--gus-port=624"}, true, true, 0x270, 5, false},
      {{"--no-gus"}, true, false, 0x240, 5, false},
      {{"--wav=out.wav"}, true, true, 0x240, 5, true},
      {{"--gus-port=0x245"}, false},
      {{"--gus-port=0x280"}, false},
      {{"--gus-port="}, false},
      {{"--gus-irq=9"}, false},
      {{"--gus-irq=x"}, false},
      {{"--no-gus=1"}, false},
      {{"--wav="}, false},
      {{"--no-gus", "--wav=out.wav"}, false},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto options = app::ParseOptions(c.args, &error);
    // Names the first argument only, so both cases that begin with --no-gus get the same label.
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
    // ASSERT ends the test here, before a wrongly rejected case could dereference an empty
    // optional below.
    ASSERT_EQ(options.has_value(), c.ok) << error;
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(options->gus, c.gus);
    EXPECT_EQ(options->gusPort, c.port);
    EXPECT_EQ(options->gusIrq, c.irq);
    // Compares whether a path is present, not its text.
    EXPECT_EQ(options->wavPath.has_value(), c.wav);
  }
}

}  // namespace
