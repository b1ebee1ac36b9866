// The built zorva.dat read by the show's own code on the emulated PC: the zoom's last frame
// shows the logo as it was drawn, pixel for pixel, with the curtain under it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "platform/hw.h"
#include "scenes/intro.h"
#include "scenes/main_setup.h"
#include "services/data_file.h"
#include "sound/shared_state.h"
#include "support/test_machine.h"
#include "tools/builder/shown_content.h"
#include "video/palette.h"
#include "video/screen.h"

namespace {

// Zoom and curtain are checked in video memory against the raw bytes of zorva.dat at fixed
// offsets, without the builder's own reader. The size check keeps these offsets inside the file:
// the reads end at byte 307654 + 9 + 34 * 320 = 318543, below 377401.
TEST(BuiltFileOnThePc, LastZoomFrameShowsEveryDesignedColumnOnce) {
  std::ifstream in(ZORVA_DATA_FILE, std::ios::binary);
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  ASSERT_GT(file.size(), 377401u);
  host::MachineConfig config;
  config.dosDirectory = std::filesystem::path(ZORVA_DATA_FILE).parent_path();
  testing_support::TestMachine pc(config);
  pc.Run([] {
    hw::DosOpenRead("zorva.dat", &DataFile);
    SetupZoomScene();
    for (int frame = 0; frame < 275; ++frame) ZoomStep();
    ShowCurtain();
  });
  // Four neighbouring pixels share one address, one in each plane, and a row takes 80 addresses.
  // Pixel (41, 51) is in plane 1 at 51 * 80 + 10 = 4090.
  auto pixel = [&](int x, int y) {
    return pc.machine().vga().PlaneByte(x & 3, uint32_t(y) * 80 + uint32_t(x) / 4);
  };
  // The stored picture is 242 columns; the 240 drawn leave out columns 128 and 241, which repeat
  // their neighbours.
  const size_t zoom = 273285 + 4 + 1;
  // The width is stored low byte first, and the pixels begin four bytes after its start. It is
  // also the row stride of the reads below, so the test stops if it is not 242.
  const int w = file[zoom] | file[zoom + 1] << 8;
  ASSERT_EQ(w, 242);
  for (int r = 0; r < 138; ++r) {
    for (int c = 0; c < 240; ++c) {
      // Up to screen column 127 the source column is the same; screen column 128 takes source
      // column 129, and the last one, 239, takes 240.
      const int source = c < 128 ? c : c + 1;
      ASSERT_EQ(pixel(40 + c, 51 + r), file[zoom + 4 + size_t(r) * w + source]) << c << "," << r;
    }
  }
  // Column 128 must repeat column 127 in every row, so that leaving it out loses nothing of the
  // drawing.
  for (int r = 0; r < 138; ++r) {
    EXPECT_EQ(file[zoom + 4 + size_t(r) * w + 128], file[zoom + 4 + size_t(r) * w + 127]);
  }
  const size_t curtain = 307654 + 4 + 1 + 4;
  for (int y = 0; y < 34; ++y) {
    for (int x = 0; x < 320; ++x) {
      ASSERT_EQ(pixel(x, 250 + y), file[curtain + size_t(y) * 320 + x]) << x << "," << y;
    }
  }
}

// Every other picture block, read and drawn by the show's own code, against the builder's own
// reading of the same file: the pictures and palettes the builder meant.
class BuiltPicturesOnThePc : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in(ZORVA_DATA_FILE, std::ios::binary);
    file_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ASSERT_GT(file_.size(), 377401u);
    shown_ = builder::ReadShownContent(file_);
    host::MachineConfig config;
    config.dosDirectory = std::filesystem::path(ZORVA_DATA_FILE).parent_path();
    pc_.emplace(config);
  }
  // A palette of the builder as the 768 bytes of the DAC.
  static std::vector<uint8_t> Bytes(const builder::Palette& palette) {
    std::vector<uint8_t> bytes;
    for (const builder::Rgb& c : palette) bytes.insert(bytes.end(), {c.r, c.g, c.b});
    return bytes;
  }
  // The page is an offset within each plane. This reads video memory itself, so a page can be
  // checked whether or not it is on display.
  uint8_t Pixel(uint32_t page, int x, int y) {
    return pc_->machine().vga().PlaneByte(x & 3, page + uint32_t(y) * 80 + uint32_t(x) / 4);
  }
  std::vector<uint8_t> file_;
  builder::ShownContent shown_;
  std::optional<testing_support::TestMachine> pc_;
};

TEST_F(BuiltPicturesOnThePc, SplitSceneShowsTheQuartersTheRevealAndTheirPalette) {
  pc_->Run([] {
    hw::DosOpenRead("zorva.dat", &DataFile);
    SetupZoomScene();
    SetupSplitScene();
    for (int i = 0; i < 55; ++i) SplitSlideStep();
    SetWorkPalette(63);
    // The fade has to run to its end, where StepWorkDown returns 0, because the DAC is compared
    // with the finished split palette below.
    while (StepWorkDown() != 0) {
    }
    ShowReveal();
  });
  const host::Frame f = pc_->machine().vga().Scanout();
  auto shown = [&](int x, int y) { return f.pixels[size_t(y) * 320 + x]; };
  for (int q = 0; q < 4; ++q) {
    const builder::Picture& p = shown_.quarters[q];
    // Quarter 3 gives left 160 and top 201, so the four fill rows 101 to 300 and the reveal starts
    // right below them, at row 301.
    const int left = (q % 2) * 160, top = 101 + (q / 2) * 100;
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 160; ++x) {
        ASSERT_EQ(shown(left + x, top + y), p.at(x, y)) << "quarter " << q << " " << x << "," << y;
      }
    }
  }
  const builder::Picture& r = shown_.reveal;
  for (int y = 0; y < r.height; ++y) {
    for (int x = 0; x < r.width; ++x) {
      if (r.at(x, y)) {
        ASSERT_EQ(shown(20 + x, 301 + y), r.at(x, y)) << x << "," << y;
      }
    }
  }
  const auto& dac = pc_->machine().vga().Dac();
  EXPECT_EQ(std::vector<uint8_t>(dac.begin(), dac.end()), Bytes(shown_.splitPalette));
}

TEST_F(BuiltPicturesOnThePc, MainSceneFrameShowsBothBandsInTheMainPalette) {
  pc_->Run([] {
    hw::DosOpenRead("zorva.dat", &DataFile);
    SetupZoomScene();
    SetupSplitScene();
    SetupMainScene();
  });
  for (uint32_t page : {0u, 32768u}) {
    for (int x = 0; x < 320; ++x) {
      for (int y = 0; y < 55; ++y) {
        // Row 69 of the band picture is row 0 of the screen. Where the band is 0, what lies under
        // it is expected: colour 128 on row 54 and 0 on the rows above.
        const uint8_t band = shown_.topBand.at(x, 69 + y);
        const uint8_t under = y == 54 ? 128 : 0;
        ASSERT_EQ(Pixel(page, x, y), band ? band : under) << x << "," << y;
      }
      for (int y = 0; y < 50; ++y) {
        // The bottom band starts at column 4 of row 351; its last four columns wrap.
        const int sx = x, dx = (x + 4) % 320, dy = 351 + y + (x + 4) / 320;
        // Source column 316 lands on screen column 0 of the next row: for y = 0 that is dx 0, dy
        // 352.
        const uint8_t band = shown_.bottomBand.at(sx, 100 + y);
        if (band) {
          ASSERT_EQ(Pixel(page, dx, dy), band) << x << "," << y;
        }
      }
    }
  }
  // The palette is checked in TargetPalette and not in the DAC as for the split scene, since this
  // test runs no fade after the set-up.
  EXPECT_EQ(std::vector<uint8_t>(std::begin(TargetPalette), std::end(TargetPalette)),
            Bytes(shown_.mainPalette));
}

TEST_F(BuiltPicturesOnThePc, EndPictureFillsTheScreenWithItsPalette) {
  std::array<uint8_t, 768> paletteShown{};
  bool fadedIn = false;
  pc_->Run([&] {
    hw::DosOpenRead("zorva.dat", &DataFile);
    SetPlanarMode();
    SetWorkPalette(0);
    GlobalVolume = 63;
    // The palette is caught while ShowEndPicture runs, at a write to port 0x3C8, the DAC's write
    // index, once the work palette equals the target. fadedIn keeps the first such moment, so
    // later palette changes cannot replace it. The tap has to be set before the call.
    pc_->machine().SetPortTap([&](const host::Machine::PortAccess& a) {
      // The fade-in's last upload is the picture's own palette.
      if (!fadedIn && a.write && a.port == 0x3C8 &&
          std::equal(std::begin(WorkPalette), std::end(WorkPalette), std::begin(TargetPalette))) {
        fadedIn = true;
        std::copy(std::begin(WorkPalette), std::end(WorkPalette), paletteShown.begin());
      }
    });
    ShowEndPicture();
  });
  const host::Frame f = pc_->machine().vga().Scanout();
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 320; ++x) {
      ASSERT_EQ(f.pixels[size_t(y) * 320 + x], shown_.endPicture.at(x, y)) << x << "," << y;
    }
  }
  EXPECT_EQ(std::vector<uint8_t>(paletteShown.begin(), paletteShown.end()),
            Bytes(shown_.endPalette));
}

}  // namespace
