// The window's processor-drawn picture: drawn again only where the frame changed, it is always
// the picture a whole scale of the frame gives, and every pixel that changed lies in a rectangle
// it hands back.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "app/frame_scaler.h"
#include "app/window_scaler.h"

namespace {

host::Frame RandomFrame(int w, int h, std::mt19937& random) {
  host::Frame f;
  f.width = w;
  f.height = h;
  f.pixels.resize(size_t(w) * size_t(h));
  for (auto& p : f.pixels) p = uint8_t(random() % 8);
  for (auto& c : f.dac) c = uint8_t(random() % 64);
  return f;
}

bool Inside(const std::vector<app::WindowScaler::Rect>& rects, int x, int y) {
  for (const auto& r : rects) {
    if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return true;
  }
  return false;
}

TEST(WindowScaler, DrawsOnlyWhatChangedAndAlwaysMatchesAWholeScale) {
  struct Size {
    int frameW, frameH, outW, outH;
  };
  const Size sizes[] = {
      {320, 400, 1067, 800}, {320, 400, 960, 720},  {320, 400, 640, 800},
      {320, 400, 320, 240},  {720, 400, 1067, 800}, {320, 400, 333, 401},
  };
  for (const Size& size : sizes) {
    SCOPED_TRACE(std::to_string(size.outW) + "x" + std::to_string(size.outH));
    std::mt19937 random(size.outW);
    app::WindowScaler window(size.outW, size.outH);
    app::FrameChanges changes;
    host::Frame frame = RandomFrame(size.frameW, size.frameH, random);
    std::vector<uint32_t> before(size_t(size.outW) * size.outH, 0);
    for (int step = 0; step < 12; ++step) {
      SCOPED_TRACE(step);
      if (step == 6) {
        frame.dac[7 * 3] ^= 1;  // a palette change redraws everything
      } else if (step > 0) {
        // A few stars, a box, a pixel at the picture's edge.
        for (int i = 0; i < 20; ++i) {
          frame.pixels[random() % frame.pixels.size()] = uint8_t(random() % 8);
        }
        const int bx = int(random() % uint32_t(size.frameW - 40)), by = int(random() % 300);
        for (int y = by; y < by + 30; ++y) {
          for (int x = bx; x < bx + 37; ++x) frame.pixels[size_t(y) * size.frameW + x] ^= 3;
        }
        frame.pixels.back() ^= 1;
      }
      ASSERT_TRUE(changes.Take(frame));
      const auto rects = window.Scale(changes);
      if (step == 0 || step == 6) {
        ASSERT_EQ(rects.size(), 1u);
      }
      app::FrameScaler whole(size.outW, size.outH, app::FrameScaler::Format::kArgb32);
      whole.Scale(frame);
      ASSERT_EQ(std::memcmp(window.data(), whole.data(), before.size() * 4), 0);
      for (int y = 0; y < size.outH; ++y) {
        for (int x = 0; x < size.outW; ++x) {
          const size_t i = size_t(y) * size.outW + x;
          if (window.data()[i] != before[i]) {
            ASSERT_TRUE(Inside(rects, x, y)) << x << "," << y;
          }
        }
      }
      std::memcpy(before.data(), window.data(), before.size() * 4);
    }
    EXPECT_FALSE(changes.Take(frame));  // the same frame again: nothing to draw
  }
}

}  // namespace
