// The built zorva.dat read by the show's own code on the emulated PC: the zoom's last frame
// shows the logo as it was drawn, pixel for pixel, with the curtain under it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "control/datafile.h"
#include "platform/hw.h"
#include "scenes/intro.h"
#include "support/test_machine.h"

namespace {

TEST(BuiltFileOnThePc, LastZoomFrameShowsEveryDesignedColumnOnce) {
  std::ifstream in(ZORVA_DATA_FILE, std::ios::binary);
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  ASSERT_EQ(file.size(), 377401u);
  host::MachineConfig config;
  config.dosDirectory = std::filesystem::path(ZORVA_DATA_FILE).parent_path();
  testing_support::TestMachine pc(config);
  pc.Run([] {
    hw::DosOpenRead("zorva.dat", &DataFile);
    SetupZoomScene();
    for (int frame = 0; frame < 275; ++frame) ZoomStep();
    ShowCurtain();
  });
  auto pixel = [&](int x, int y) {
    return pc.machine().vga().PlaneByte(x & 3, uint32_t(y) * 80 + uint32_t(x) / 4);
  };
  // The stored picture is 242 columns; the 240 drawn leave out columns 128 and 241, which repeat
  // their neighbours.
  const size_t zoom = 273285 + 4 + 1;
  const int w = file[zoom] | file[zoom + 1] << 8;
  ASSERT_EQ(w, 242);
  for (int r = 0; r < 138; ++r) {
    for (int c = 0; c < 240; ++c) {
      const int source = c < 128 ? c : c + 1;
      ASSERT_EQ(pixel(40 + c, 51 + r), file[zoom + 4 + size_t(r) * w + source]) << c << "," << r;
    }
  }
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

}  // namespace
