// A data file of small, recognisable pictures for the show's tests, and the machine set-ups that
// run the show on it.
#pragma once

#include "support/data_file.h"
#include "support/temp_dir.h"
#include "support/test_machine.h"

namespace testing_support {

struct ShowPictures {
  Picture zoom = Picture::Filled(256, 128, [](int x, int y) { return uint8_t(1 + (x + y) % 200); });
  Picture curtain =
      Picture::Filled(320, 34, [](int x, int y) { return uint8_t(1 + (x ^ y) % 90); });
  std::array<Picture, 4> quarters = {
      Picture::Filled(160, 100, [](int x, int y) { return uint8_t(10 + (x + y) % 20); }),
      Picture::Filled(160, 100, [](int x, int y) { return uint8_t(40 + (x + y) % 20); }),
      Picture::Filled(160, 100, [](int x, int y) { return uint8_t(70 + (x + y) % 20); }),
      Picture::Filled(160, 100, [](int x, int y) { return uint8_t(100 + (x + y) % 20); })};
  Picture reveal =
      Picture::Filled(280, 36, [](int x, int y) { return uint8_t(130 + (x * y) % 100); });
  Palette zoomPalette = Ramp(0);
  Palette quarterPalette = Ramp(7);
  std::array<uint8_t, 384> revealHalf = [] {
    std::array<uint8_t, 384> h{};
    for (size_t i = 0; i < h.size(); ++i) h[i] = uint8_t(63 - i % 50);
    return h;
  }();

  static Palette Ramp(int shift) {
    Palette p{};
    for (size_t i = 0; i < p.size(); ++i) p[i] = uint8_t((i + size_t(shift)) % 64);
    return p;
  }

  std::vector<uint8_t> DataFile() const {
    DataFileBuilder b;
    b.Zoom(zoom, zoomPalette).Curtain(curtain).Quarters(quarters, quarterPalette);
    b.Reveal(reveal, revealHalf);
    return b.bytes();
  }
};

// A machine whose DOS directory holds the fixture's zorva.dat.
class ShowMachine {
 public:
  explicit ShowMachine(const std::string& tail = "") {
    dir_.Write("zorva.dat", pictures_.DataFile());
    host::MachineConfig config;
    config.dosDirectory = dir_.path();
    config.commandTail = tail;
    config.timeLimit = 300 * host::kSecond;  // a show that never ends fails instead of hanging
    pc_.emplace(config);
  }
  TestMachine& pc() { return *pc_; }
  host::Machine& machine() { return pc_->machine(); }
  const ShowPictures& pictures() const { return pictures_; }

 private:
  TempDir dir_;
  ShowPictures pictures_;
  std::optional<TestMachine> pc_;
};

}  // namespace testing_support
