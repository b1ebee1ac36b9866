// The card's interrupt line on the way out: masked again only where it was masked before the
// program, so that a line another driver had open stays open.
#include <gtest/gtest.h>

#include "platform/hw.h"
#include "sound/gus.h"
#include "support/s3m_builder.h"
#include "support/sound_machine.h"
#include "support/sound_program.h"

namespace {

using testing_support::PrepareSound;
using testing_support::S3mModule;
using testing_support::SoundMachine;

TEST(GusDriver, GivesEachLineBackAsItWas) {
  struct Case {
    uint16_t irq;
    bool openBefore;  // a driver of its own had unmasked the line
  };
  const Case cases[] = {{12, true}, {12, false}, {7, true}, {5, false}, {11, true}, {2, true}};
  S3mModule module;
  module.instruments.push_back({.sample = std::vector<uint8_t>(100, 0x80)});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "IRQ " << c.irq << (c.openBefore ? " open" : " masked"));
    SoundMachine pc(module.Build(), {.port = 0x240, .irq = int(c.irq)});
    host::Machine& m = pc.machine();
    const uint16_t port = c.irq >= 8 ? 0xA1 : 0x21;
    const uint8_t bit = uint8_t(1 << (c.irq & 7));
    uint8_t masterBefore = 0, slaveBefore = 0;
    pc.Run([&] {
      const uint8_t mask = hw::In8(port);
      hw::Out8(port, c.openBefore ? uint8_t(mask & ~bit) : uint8_t(mask | bit));
      masterBefore = hw::In8(0x21);
      slaveBefore = hw::In8(0xA1);
      PrepareSound(0x240, c.irq);
      ASSERT_TRUE(SoundStart());
      SoundStop();
    });
    EXPECT_EQ(m.pics().master().imr(), masterBefore);
    EXPECT_EQ(m.pics().slave().imr(), slaveBefore);
  }
}

}  // namespace
