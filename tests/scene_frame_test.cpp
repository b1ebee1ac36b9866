// The main scene's frame on the emulated PC: the clear, the layers under the switches and the
// sound choice, the flip, and the scene's clocks.
#include <gtest/gtest.h>

#include <cstring>

#include "control/switches.h"
#include "scene_support.h"
#include "scenes/angle_tables.h"
#include "scenes/bars.h"
#include "scenes/main_scene.h"
#include "scenes/starfield.h"
#include "scenes/writer.h"
#include "sound/gus.h"
#include "sound/shared_state.h"
#include "video/vga_regs.h"

namespace {

using scene_test::Census;
using scene_test::Pixel;
using testing_support::TestMachine;

void FillPage(VideoPage page, uint8_t colour) {
  vga::SetMapMask(0x0F);
  hw::Fill32(PageBase(page), colour * 0x01010101u, 8192);
}

// The state that the main scene's set-up leaves, with bar levels of 30.
void SetUpLayers() {
  ResetFaceOrder();
  InitStars();
  for (int b = 0; b < 8; ++b) BarLevels[b] = 30;
}

TEST(MainSceneFrame, ClearsOnlyTheSceneWindowOfTheDrawPage) {
  TestMachine tm;
  scene_test::RunPlanar(tm, [] {
    FillPage(kPage0, 7);
    FillPage(kPage1, 7);
    MainScene.NoStars = 1;
    Driver.SoundEnabled = 0;
    MainSceneFrame();
  });
  for (int plane = 0; plane < 4; ++plane) {
    for (uint32_t offset = 0; offset < 65536; ++offset) {
      const bool window = offset >= 55 * 80 && offset < 345 * 80;
      ASSERT_EQ(tm.machine().vga().PlaneByte(plane, offset), window ? 0 : 7)
          << "plane " << plane << " byte " << offset;
    }
  }
}

struct LayerCase {
  const char* name;
  uint8_t sound, no3D, noStars;
  bool bars, stars;
};

void PrintTo(const LayerCase& c, std::ostream* os) {
  *os << c.name;
}

class MainSceneLayers : public testing::TestWithParam<LayerCase> {};

TEST_P(MainSceneLayers, DrawAndAdvanceWhatTheSwitchesLeave) {
  const LayerCase& c = GetParam();
  TestMachine tm;
  Star before[stars::kCount];
  scene_test::PixelCensus bars, stars, window;
  scene_test::RunPlanar(tm, [&] {
    SetUpLayers();
    std::memcpy(before, Stars, sizeof before);
    Driver.SoundEnabled = c.sound;
    MainScene.No3D = c.no3D;
    MainScene.NoStars = c.noStars;
    MainSceneFrame();
    bars = Census(tm, kPage0, [](uint8_t v) { return v >= 1 && v <= 6; });
    stars = Census(tm, kPage0, [](uint8_t v) { return v >= 224; });
    window = scene_test::NonZero(tm, kPage0);
  });
  EXPECT_EQ(bars.count > 0, c.bars);
  EXPECT_EQ(stars.count > 0, c.stars);
  if (!c.bars && !c.stars) {
    EXPECT_EQ(window.count, 0);
  }
  for (int b = 0; b < 8; ++b) EXPECT_EQ(BarLevels[b], c.bars ? 29 : 30) << b;
  EXPECT_EQ(std::memcmp(before, Stars, sizeof before) != 0, c.stars);
  EXPECT_EQ(Writer.WriterDelay, 767);  // the writer runs whatever the switches say
  EXPECT_EQ(MainScene.SpinAngle, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, MainSceneLayers,
                         testing::Values(LayerCase{"Everything", 1, 0, 0, true, true},
                                         LayerCase{"NoStars", 1, 0, 1, true, false},
                                         LayerCase{"No3D", 1, 1, 0, false, true},
                                         LayerCase{"NoSound", 0, 0, 0, false, true},
                                         LayerCase{"No3DNoStars", 1, 1, 1, false, false},
                                         LayerCase{"NoSoundNoStars", 0, 0, 1, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first frame shows the stars where the set-up placed them; the bars cover a star behind
// them.
TEST(MainSceneFrame, DrawsTheStarsWhereTheyStoodThenTheBarsOverThem) {
  TestMachine tm;
  Star placed[stars::kCount];
  uint8_t behindBars = 0, withoutBars = 0;
  scene_test::RunPlanar(tm, [&] {
    SetUpLayers();
    Stars[0].x = 140 << 16;
    Stars[0].y = 240 << 16;
    std::memcpy(placed, Stars, sizeof placed);
    Driver.SoundEnabled = 0;
    MainSceneFrame();  // page 0: stars only
    Driver.SoundEnabled = 1;
    MainSceneFrame();  // page 1
    behindBars = Pixel(tm, kPage1, 140, 240);
  });
  for (const Star& s : placed) {
    EXPECT_EQ(Pixel(tm, kPage0, int16_t(s.x >> 16), int16_t(s.y >> 16)), s.colour);
  }
  withoutBars = Pixel(tm, kPage0, 140, 240);
  EXPECT_EQ(withoutBars, 224);
  EXPECT_GE(behindBars, 1);
  EXPECT_LE(behindBars, 6);
}

// Each frame shows the page it drew and draws the next one into the other page.
TEST(MainSceneFrame, ShowsThePageItDrew) {
  TestMachine tm;
  tm.host().keepFrames = true;
  std::vector<uint16_t> starts;
  std::vector<uint16_t> drawPages;
  scene_test::RunPlanar(tm, [&] {
    SetUpLayers();
    Driver.SoundEnabled = 1;
    for (int i = 0; i < 3; ++i) {
      MainSceneFrame();
      starts.push_back(tm.machine().vga().StartAddress());
      drawPages.push_back(Video.DrawPage.address);
    }
    WaitRetrace();  // the display takes the last flip's page at its retrace
  });
  EXPECT_EQ(starts, (std::vector<uint16_t>{0, 32768, 0}));
  EXPECT_EQ(drawPages, (std::vector<uint16_t>{32768, 0, 32768}));
  // The frame after the last flip is page 0 as the third frame drew it.
  const host::Frame& shown = tm.host().frames.back();
  ASSERT_EQ(shown.width, 320);
  ASSERT_EQ(shown.height, 400);
  int differences = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 320; ++x)
      differences += shown.pixels[size_t(y * 320 + x)] != Pixel(tm, kPage0, x, y);
  EXPECT_EQ(differences, 0);
  EXPECT_GT(scene_test::NonZero(tm, kPage0).count, 0);
}

// The turn goes 718, 719, 0, 1: the bars never read 720.
TEST(MainSceneFrame, TurnsTheBarsHalfADegreeAFrame) {
  TestMachine tm;
  std::vector<uint16_t> angles;
  std::vector<int32_t> sines;
  scene_test::RunPlanar(tm, [&] {
    SetUpLayers();
    Driver.SoundEnabled = 1;
    MainScene.SpinAngle = 718;
    for (int i = 0; i < 3; ++i) {
      MainSceneFrame();
      angles.push_back(MainScene.SpinAngle);
      sines.push_back(RotationMatrix[2]);  // sine of the angle the frame drew with
    }
  });
  EXPECT_EQ(angles, (std::vector<uint16_t>{719, 0, 1}));
  EXPECT_EQ(sines, (std::vector<int32_t>{SineTable[718], SineTable[719], SineTable[0]}));
}

}  // namespace
