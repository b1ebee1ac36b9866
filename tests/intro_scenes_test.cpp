// The intro scenes on their own: the zoom's growth, the slide's positions, the reveal's place.
#include <gtest/gtest.h>

#include <set>

#include "platform/hw.h"
#include "scenes/intro.h"
#include "services/data_file.h"
#include "support/show_fixture.h"
#include "video/palette.h"
#include "video/screen.h"

namespace {

using testing_support::ShowMachine;

// Four neighbouring pixels share one address, one in each plane, and a row takes 80 bytes: pixel
// (161, 120) is plane 1 at 120 * 80 + 40 = 9640.
uint8_t Pixel(host::Machine& m, int x, int y) {
  return m.vga().PlaneByte(x & 3, uint32_t(y) * 80 + uint32_t(x) / 4);
}

// The rows and columns of page 0 that are not 0.
struct Box {
  // The start values lie outside the page, so the first pixel found sets all four sides; an empty
  // page leaves right at -1 and left at 1000.
  int top = 1000, bottom = -1, left = 1000, right = -1;
};

// Colour 0 counts as not drawn, so a picture's outer rows and columns need other values for the
// box to show its full size.
Box DrawnBox(host::Machine& m) {
  Box b;
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (Pixel(m, x, y)) {
        b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
        b.left = std::min(b.left, x), b.right = std::max(b.right, x);
      }
    }
  }
  return b;
}

// Runs inside Run, ahead of SetupZoomScene in every test, and leaves the handle in the global
// DataFile.
void OpenData() {
  hw::DosOpenRead("zorva.dat", &DataFile);
}

TEST(ZoomSceneTest, SetupLoadsThePaletteAndTheSpeeds) {
  ShowMachine show;
  show.pc().Run([] {
    OpenData();
    SetupZoomScene();
  });
  // This comes to 16, twice the Y speed of 8, as the logo is twice as wide as high.
  EXPECT_EQ(Intro.ZoomSpeedX, (256 * 128 / 128) / 16);
  EXPECT_EQ(Intro.ZoomSpeedY, 8);
  const auto& dac = show.machine().vga().Dac();
  EXPECT_TRUE(std::equal(dac.begin(), dac.end(), show.pictures().zoomPalette.begin()));
}

TEST(ZoomSceneTest, FirstStepsDrawOnePixelThenGrow) {
  ShowMachine show;
  host::Machine& m = show.machine();
  const uint8_t topLeft = show.pictures().zoom.At(0, 0);
  std::vector<Box> boxes;
  uint8_t first = 0;
  show.pc().Run([&] {
    OpenData();
    SetupZoomScene();
    for (int i = 0; i < 3; ++i) {
      ZoomStep();
      boxes.push_back(DrawnBox(m));
      // Read right after the first step, because the later, larger frames draw over the same
      // place.
      if (i == 0) first = Pixel(m, 160, 120);
    }
  });
  EXPECT_EQ(first, topLeft);
  EXPECT_EQ(boxes[0].left, 160);
  EXPECT_EQ(boxes[0].right, 160);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(boxes[i].top, 120);
    EXPECT_EQ(boxes[i].bottom, 120);
  }
  EXPECT_EQ(boxes[2].top, 119);  // two rows from row 119
  EXPECT_EQ(boxes[2].bottom, 120);
  // The 2:1 logo widens twice as fast: two columns already on the second step.
  EXPECT_EQ(boxes[1].left, 159);
  EXPECT_EQ(boxes[1].right, 160);
}

TEST(ZoomSceneTest, TheLastOfTheZoomsFramesIs138RowsFromRow51) {
  ShowMachine show;
  host::Machine& m = show.machine();
  show.pc().Run([&] {
    OpenData();
    SetupZoomScene();
    for (int i = 0; i < 275; ++i) ZoomStep();
  });
  // The numbers fit a scale in 128ths of a row that moves on after each drawing: the last frame
  // has 128 + 274 * 64 = 17664, which is 138 rows, and the scale left behind is one step further.
  // Centred on row 120, the frame starts at 120 - 138 / 2 = 51.
  EXPECT_EQ(Intro.ZoomScaleY, 128 + 275 * 64);
  const Box b = DrawnBox(m);
  EXPECT_EQ(b.top, 51);
  EXPECT_EQ(b.bottom, 51 + 138 - 1);
  // The width grows in proportion: a 2:1 logo is twice as wide as high.
  EXPECT_NEAR(b.right - b.left + 1, 2 * 138, 3);
  EXPECT_EQ(Pixel(m, b.left, b.top), show.pictures().zoom.At(0, 0));
}

TEST(ZoomSceneTest, SquarePicturesStaySquare) {
  testing_support::ShowPictures pictures;
  // No pixel is 0, so DrawnBox sees the whole square at each size.
  pictures.zoom = testing_support::Picture::Filled(100, 100, [](int, int) { return 3; });
  testing_support::TempDir dir;
  dir.Write("zorva.dat", pictures.DataFile());
  host::MachineConfig config;
  config.dosDirectory = dir.path();
  testing_support::TestMachine pc(config);
  bool square = true;
  pc.Run([&] {
    OpenData();
    SetupZoomScene();
    for (int i = 0; i < 60; ++i) {
      ZoomStep();
      const Box b = DrawnBox(pc.machine());
      square = square && (b.right - b.left == b.bottom - b.top);
    }
  });
  EXPECT_EQ(Intro.ZoomSpeedX, 8);
  EXPECT_TRUE(square);
}

TEST(ZoomSceneTest, CurtainUnrollsUnderTheLogo) {
  ShowMachine show;
  host::Machine& m = show.machine();
  show.pc().Run([] {
    OpenData();
    SetupZoomScene();
    ShowCurtain();
  });
  const auto& c = show.pictures().curtain;
  // The steps take in the curtain's first and last rows, 0 and 33, and the odd column step visits
  // all four planes: 0, 37, 74 and 111 lie in planes 0 to 3.
  for (int y = 0; y < 34; y += 11) {
    for (int x = 0; x < 320; x += 37) EXPECT_EQ(Pixel(m, x, 250 + y), c.At(x, y));
  }
}

TEST(SplitSceneTest, FiftyOnePositionsThenRest) {
  ShowMachine show;
  host::Vga& vga = show.machine().vga();
  std::vector<std::pair<uint16_t, uint16_t>> shown;
  show.pc().Run([&] {
    OpenData();
    SetupZoomScene();
    SetupSplitScene();
    for (int i = 0; i < 55; ++i) {
      SplitSlideStep();
      shown.emplace_back(vga.StartAddress(), vga.LineCompare());
    }
  });
  ASSERT_EQ(shown.size(), 55u);
  // Both values move by four rows a step, 320 bytes being 4 * 80. The start address goes from
  // 32000 to 16000 while the split line rises from 400 to 200, so the upper part comes down as the
  // lower part, shown from address 0, comes up.
  for (int i = 0; i < 51; ++i) {
    EXPECT_EQ(shown[i].first, 32000 - 320 * i) << i;
    EXPECT_EQ(shown[i].second, 400 - 4 * i) << i;
  }
  for (int i = 51; i < 55; ++i) EXPECT_EQ(shown[i], shown[50]);
  // No position comes twice during the slide, and the four steps at rest add no new one.
  EXPECT_EQ(std::set(shown.begin(), shown.end()).size(), 51u);
}

TEST(SplitSceneTest, TheQuartersMeetCentredAndTheRevealShowsBelow) {
  ShowMachine show;
  show.pc().Run([&] {
    OpenData();
    SetupZoomScene();
    SetupSplitScene();
    for (int i = 0; i < 55; ++i) SplitSlideStep();
    ShowReveal();
  });
  // The split exists only in what the card shows, not in its memory, so this test reads the
  // scanned-out frame instead of using Pixel.
  const host::Frame f = show.machine().vga().Scanout();
  const auto& q = show.pictures().quarters;
  auto at = [&](int x, int y) { return f.pixels[y * 320 + x]; };
  // Address 0 appears on the line after the line compare value. With 200 there, the lower quarters
  // begin at row 201, the upper ones fill rows 101 to 200, and the reveal follows at 301.
  for (int y = 0; y < 100; y += 9) {
    for (int x = 0; x < 160; x += 13) {
      ASSERT_EQ(at(x, 101 + y), q[0].At(x, y));
      ASSERT_EQ(at(160 + x, 101 + y), q[1].At(x, y));
      ASSERT_EQ(at(x, 201 + y), q[2].At(x, y));
      ASSERT_EQ(at(160 + x, 201 + y), q[3].At(x, y));
    }
  }
  const auto& r = show.pictures().reveal;
  for (int y = 0; y < r.height; y += 5) {
    for (int x = 0; x < r.width; x += 7) ASSERT_EQ(at(20 + x, 301 + y), r.At(x, y));
  }
  EXPECT_EQ(at(10, 50), 0);  // above the picture: black
}

TEST(SplitSceneTest, RevealHalfPaletteWaitsInTheTarget) {
  ShowMachine show;
  show.pc().Run([&] {
    OpenData();
    SetupZoomScene();
    SetupSplitScene();
  });
  const auto& quarter = show.pictures().quarterPalette;
  const auto& half = show.pictures().revealHalf;
  // A palette has 256 colours of three components, so 384 entries are the first 128 colours; the
  // reveal's half takes the other 128.
  EXPECT_TRUE(std::equal(TargetPalette, TargetPalette + 384, quarter.begin()));
  EXPECT_TRUE(std::equal(TargetPalette + 384, TargetPalette + 768, half.begin()));
  const auto& dac = show.machine().vga().Dac();
  EXPECT_TRUE(std::equal(dac.begin(), dac.end(), quarter.begin()));  // not uploaded yet
}

}  // namespace
