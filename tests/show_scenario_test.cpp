// The whole show without sound on the built data file, headless: the intro's pictures at their
// moments, the main scene's layers, a key that cuts a page's hold short, Esc, the end picture and
// the way back to the prompt.
#include <gtest/gtest.h>

#include <filesystem>

#include "control/entry.h"
#include "scenes/writer.h"
#include "support/temp_dir.h"
#include "support/test_machine.h"

namespace {

using testing_support::TempDir;
using testing_support::TestMachine;

int CountPixels(const host::Frame& f, int top, int bottom, auto predicate) {
  int n = 0;
  for (int y = top; y <= bottom; ++y) {
    for (int x = 0; x < f.width; ++x) n += predicate(f.pixels[size_t(y) * f.width + x]);
  }
  return n;
}

bool NonZero(uint8_t v) {
  return v != 0;
}

class ShowScenarioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path data = ZORVA_BUILT_DATA_FILE;
    if (!std::filesystem::exists(data)) GTEST_SKIP() << "no built data file at " << data;
    std::filesystem::copy_file(data, dir_.path() / "zorva.dat");
    host::MachineConfig config;
    config.dosDirectory = dir_.path();
    config.timeLimit = 400 * host::kSecond;
    pc_.emplace(config);
  }
  TempDir dir_;
  std::optional<TestMachine> pc_;
};

TEST_F(ShowScenarioTest, TheWholeShowWithAKeyAndEsc) {
  TestMachine& pc = *pc_;
  pc.host().keys = {'2'};
  struct Seen {
    host::Frame zoomEnd, curtain, split, mainScene, endPicture;
    uint64_t setupFrame = 0, mainFrame = 0, keyFrame = 0, escFrame = 0;
    bool slidingAfterKey = false;
    uint16_t holdLeftAtKey = 0;
    int mainModeSets = 0;
  } seen;
  pc.host().onFrame = [&](const host::Frame& f) {
    host::Machine& m = pc.machine();
    const auto& modes = pc.host().modes;
    if (modes.size() == 1 && !seen.setupFrame) seen.setupFrame = f.number;
    if (modes.size() == 3 && !seen.mainFrame) seen.mainFrame = f.number;
    const uint64_t sinceSetup = f.number - seen.setupFrame;
    if (modes.size() == 1 && sinceSetup == 276) seen.zoomEnd = f;
    if (modes.size() == 1 && sinceSetup == 400) seen.curtain = f;
    if (modes.size() == 2) seen.split = f;  // the split scene's last frame
    if (!seen.mainFrame) return;
    const uint64_t sinceMain = f.number - seen.mainFrame;
    // The first page is typed after the 64-frame fade-in and the 768-frame slide-in; press a key
    // while it holds.
    if (!seen.keyFrame && sinceMain > 64 + 768 && Writer.HoldCount < 350) {
      seen.keyFrame = f.number;
      seen.holdLeftAtKey = Writer.HoldCount;
      m.SendScanCode(0x39);  // space down...
    }
    if (seen.keyFrame && f.number == seen.keyFrame + 6) m.SendScanCode(0xB9);  // ...and up
    if (seen.keyFrame && f.number == seen.keyFrame + 3) seen.slidingAfterKey = Writer.PageTop > 100;
    if (seen.keyFrame && f.number == seen.keyFrame + 200) seen.mainScene = f;
    if (seen.keyFrame && f.number == seen.keyFrame + 300) {
      seen.escFrame = f.number;
      m.SendScanCode(0x01);
    }
    if (seen.escFrame && f.number == seen.escFrame + 6) m.SendScanCode(0x81);
    if (seen.escFrame && seen.endPicture.pixels.empty() && f.number > seen.escFrame + 100 &&
        CountPixels(f, 0, 399, NonZero) > 50000) {
      seen.endPicture = f;
    }
  };
  const int code = pc.Run([] { ZorvaMain(); });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(pc.host().modes, (std::vector<uint8_t>{0x13, 0x13, 0x13, 0x03}));

  // The zoom's last frame: the logo fills rows 51-188, nothing above or in the curtain's rows.
  ASSERT_FALSE(seen.zoomEnd.pixels.empty());
  EXPECT_GT(CountPixels(seen.zoomEnd, 51, 188, NonZero), 5000);
  EXPECT_EQ(CountPixels(seen.zoomEnd, 0, 50, NonZero), 0);
  EXPECT_EQ(CountPixels(seen.zoomEnd, 189, 399, NonZero), 0);
  // The banner has unrolled beneath it.
  EXPECT_GT(CountPixels(seen.curtain, 250, 283, NonZero), 1000);
  // The split picture sits centred with the revealed picture below it.
  ASSERT_FALSE(seen.split.pixels.empty());
  EXPECT_GT(CountPixels(seen.split, 101, 300, NonZero), 40000);
  EXPECT_EQ(CountPixels(seen.split, 0, 100, NonZero), 0);
  // The main scene: bands, stars (224-255) and letters (152-155) between them, no bars without
  // sound.
  ASSERT_FALSE(seen.mainScene.pixels.empty());
  auto stars = [](uint8_t v) { return v >= 224; };
  auto letters = [](uint8_t v) { return v >= 152 && v <= 155; };
  auto bars = [](uint8_t v) { return v >= 1 && v <= 6; };
  EXPECT_GT(CountPixels(seen.mainScene, 55, 344, stars), 30);
  EXPECT_GT(CountPixels(seen.mainScene, 55, 344, letters), 100);
  EXPECT_EQ(CountPixels(seen.mainScene, 55, 344, bars), 0);
  EXPECT_GT(CountPixels(seen.mainScene, 0, 53, NonZero), 3000);
  // The key ended the hold at once: the page slides away within a few frames.
  EXPECT_GT(seen.holdLeftAtKey, 0);
  EXPECT_TRUE(seen.slidingAfterKey);
  // After Esc: the end picture, then text mode.
  EXPECT_FALSE(seen.endPicture.pixels.empty());
}

TEST(ShowSwitchesTest, WithoutStarsTheWindowHoldsOnlyText) {
  const std::filesystem::path data = ZORVA_BUILT_DATA_FILE;
  if (!std::filesystem::exists(data)) GTEST_SKIP() << "no built data file at " << data;
  TempDir dir;
  std::filesystem::copy_file(data, dir.path() / "zorva.dat");
  host::MachineConfig config;
  config.dosDirectory = dir.path();
  config.commandTail = " -S";  // as typed at the prompt
  config.timeLimit = 400 * host::kSecond;
  TestMachine pc(config);
  pc.host().keys = {'2'};
  uint64_t mainFrame = 0;
  int starPixels = -1, otherPixels = -1;
  pc.host().onFrame = [&](const host::Frame& f) {
    if (pc.host().modes.size() == 3 && !mainFrame) mainFrame = f.number;
    if (mainFrame && f.number == mainFrame + 64 + 768 + 150) {
      starPixels = CountPixels(f, 55, 344, [](uint8_t v) { return v >= 224; });
      otherPixels = CountPixels(f, 55, 344, [](uint8_t v) { return v && (v < 152 || v > 155); });
      pc.machine().SendScanCode(0x01);
    }
  };
  EXPECT_EQ(pc.Run([] { ZorvaMain(); }), 0);
  EXPECT_EQ(starPixels, 0);
  EXPECT_EQ(otherPixels, 0);
}

}  // namespace
