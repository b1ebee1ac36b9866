// The main scene's set-up (the fixed frame in both pages, the main palette) and the end picture's
// fades with the music's volume.
#include "scenes/main_setup.h"

#include <gtest/gtest.h>

#include "platform/hw.h"
#include "services/data_file.h"
#include "sound/shared_state.h"
#include "support/data_file.h"
#include "support/temp_dir.h"
#include "support/test_machine.h"
#include "video/palette.h"
#include "video/screen.h"

namespace {

using testing_support::DataFileBuilder;
using testing_support::Palette;
using testing_support::Picture;
using testing_support::TempDir;
using testing_support::TestMachine;

// Band pictures: the shown rows carry their row number as colour (75..), with holes of 0.
Picture Band(int firstShown, int rows, int holeEvery) {
  return Picture::Filled(320, 200, [=](int x, int y) {
    if (y < firstShown || y >= firstShown + rows) return uint8_t(0);
    if (x % holeEvery == 0) return uint8_t(0);
    return uint8_t(75 + (y - firstShown) + (x / 80));
  });
}

struct SetupRun {
  TempDir dir;
  Palette bottomPalette{};
  Picture top = Band(69, 55, 37);
  Picture bottom = Band(100, 50, 41);

  SetupRun() {
    for (int i = 0; i < 768; ++i) bottomPalette[i] = uint8_t(i % 40);
    DataFileBuilder b;
    b.TopBand(top, Palette{}).BottomBand(bottom, bottomPalette);
    dir.Write("zorva.dat", b.bytes());
  }
  host::MachineConfig Config() const {
    host::MachineConfig c;
    c.dosDirectory = dir.path();
    return c;
  }
};

uint8_t PagePixel(host::Machine& m, uint32_t page, int x, int y) {
  return m.vga().PlaneByte(x & 3, page + uint32_t(y) * 80 + uint32_t(x) / 4);
}

TEST(MainSetupTest, BothPagesHoldTheSameFrame) {
  SetupRun setup;
  TestMachine pc(setup.Config());
  VideoPage drawPage{1, 1};
  pc.Run([&] {
    hw::DosOpenRead("zorva.dat", &DataFile);
    SetupMainScene();
    drawPage = Video.DrawPage;
  });
  host::Machine& m = pc.machine();
  EXPECT_EQ(drawPage.address, 0);
  for (int p = 0; p < 4; ++p) {
    for (uint32_t i = 0; i < 401 * 80; ++i) {
      ASSERT_EQ(m.vga().PlaneByte(p, i), m.vga().PlaneByte(p, 32768 + i)) << p << " " << i;
    }
  }
  for (int x = 0; x < 320; ++x) {
    const uint8_t bandLastRow = setup.top.At(x, 123);
    EXPECT_EQ(PagePixel(m, 0, x, 54), bandLastRow ? bandLastRow : 128) << x;
    EXPECT_EQ(PagePixel(m, 0, x, 346), 128) << x;
    EXPECT_EQ(PagePixel(m, 0, x, 0), setup.top.At(x, 69));
    for (int y : {55, 200, 345, 347, 350}) EXPECT_EQ(PagePixel(m, 0, x, y), 0) << x << "," << y;
  }
  // The bottom band starts at row 351, column 4; its last four columns wrap to the next row.
  EXPECT_EQ(PagePixel(m, 0, 5, 351), setup.bottom.At(1, 100));
  EXPECT_EQ(PagePixel(m, 0, 1, 352), setup.bottom.At(317, 100));
}

TEST(MainSetupTest, TheMainPaletteIsTheBottomBandsBrightenedWithRamps) {
  SetupRun setup;
  TestMachine pc(setup.Config());
  pc.Run([&] {
    hw::DosOpenRead("zorva.dat", &DataFile);
    SetWorkPalette(0);  // as the fade to black before the set-up leaves it
    SetupMainScene();
  });
  // Entries 0-74 doubled and capped; entry 0 untouched by the ramps.
  for (int i : {0, 10, 74}) {
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(TargetPalette[i * 3 + c], std::min(63, 2 * setup.bottomPalette[i * 3 + c]));
    }
  }
  // Entry 11's blue (35 in the band) doubles past 63.
  EXPECT_EQ(TargetPalette[11 * 3 + 2], 63);
  EXPECT_EQ(TargetPalette[75 * 3], setup.bottomPalette[75 * 3]);  // not doubled
  EXPECT_EQ(TargetPalette[8 * 3 + 2], 63);                        // the bars' ramp
  EXPECT_EQ(TargetPalette[155 * 3], 8);                           // the letters' ramp
  EXPECT_EQ(TargetPalette[255 * 3 + 2], 61);                      // the stars' ramp
  const auto& dac = pc.machine().vga().Dac();
  EXPECT_TRUE(std::all_of(dac.begin(), dac.end(), [](uint8_t v) { return v == 0; }));
}

struct EndCase {
  uint8_t largestComponent;
  uint8_t volumeBefore;
  uint8_t volumeAfter;
  uint64_t fadeSteps;
};

class EndPictureTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(EndPictureTest, FadesOutWithTheMusic) {
  const EndCase c = GetParam();
  TempDir dir;
  Palette palette{};
  palette[100] = c.largestComponent;
  palette[5] = uint8_t(c.largestComponent / 2);
  const Picture end =
      Picture::Filled(320, 400, [](int x, int y) { return uint8_t((x / 8 + y) % 90); });
  DataFileBuilder b;
  b.EndPicture(end, palette);
  dir.Write("zorva.dat", b.bytes());
  host::MachineConfig config;
  config.dosDirectory = dir.path();
  TestMachine pc(config);
  std::vector<host::Time> uploads;
  pc.Run([&] {
    hw::DosOpenRead("zorva.dat", &DataFile);
    SetPlanarMode();
    GlobalVolume = c.volumeBefore;
    pc.machine().SetPortTap([&](const host::Machine::PortAccess& a) {
      if (a.write && a.port == 0x3C8) uploads.push_back(a.time);
    });
    ShowEndPicture();
  });
  EXPECT_EQ(GlobalVolume, c.volumeAfter);
  // Uploads: the fade-in's steps (largest + 1) and the fade-out's.
  EXPECT_EQ(uploads.size(), c.largestComponent + 1u + c.fadeSteps);
  // The picture itself is on the page that was shown.
  const host::Frame f = pc.machine().vga().Scanout();
  for (int y = 0; y < 400; y += 37) {
    for (int x = 0; x < 320; x += 29) ASSERT_EQ(f.pixels[y * 320 + x], end.At(x, y));
  }
}

INSTANTIATE_TEST_SUITE_P(Fades, EndPictureTest,
                         ::testing::Values(EndCase{40, 63, 23, 41}, EndCase{40, 1, 0, 1},
                                           EndCase{63, 63, 0, 63}));

}  // namespace
