#include "app/pixel_formats.h"

namespace app {

void RgbToYuv420(const std::vector<uint8_t>& rgb, int width, int height,
                 std::vector<uint8_t>* out) {
  const size_t pixels = size_t(width) * height;
  out->resize(pixels * 3 / 2);
  uint8_t* y = out->data();
  uint8_t* cb = y + pixels;
  uint8_t* cr = cb + pixels / 4;
  // BT.709 in 8 bits of fraction: luma 16-235, chroma 16-240.
  for (size_t i = 0; i < pixels; ++i) {
    const int r = rgb[i * 3], g = rgb[i * 3 + 1], b = rgb[i * 3 + 2];
    y[i] = uint8_t(((47 * r + 157 * g + 16 * b + 128) >> 8) + 16);
  }
  const int cw = width / 2;
  for (int cy = 0; cy < height / 2; ++cy) {
    const uint8_t* top = rgb.data() + size_t(cy) * 2 * width * 3;
    const uint8_t* bottom = top + size_t(width) * 3;
    for (int cx = 0; cx < cw; ++cx) {
      const uint8_t* a = top + cx * 6;
      const uint8_t* c = bottom + cx * 6;
      // The average of the 2 x 2 pixels, times 4.
      const int r = a[0] + a[3] + c[0] + c[3];
      const int g = a[1] + a[4] + c[1] + c[4];
      const int b = a[2] + a[5] + c[2] + c[5];
      cb[size_t(cy) * cw + cx] = uint8_t(((-26 * r - 86 * g + 112 * b + 512) >> 10) + 128);
      cr[size_t(cy) * cw + cx] = uint8_t(((112 * r - 102 * g - 10 * b + 512) >> 10) + 128);
    }
  }
}

void RgbToGbrPlanes(const std::vector<uint8_t>& rgb, int width, int height,
                    std::vector<uint8_t>* out) {
  const size_t pixels = size_t(width) * height;
  out->resize(pixels * 3);
  uint8_t* g = out->data();
  uint8_t* b = g + pixels;
  uint8_t* r = b + pixels;
  for (size_t i = 0; i < pixels; ++i) {
    r[i] = rgb[i * 3];
    g[i] = rgb[i * 3 + 1];
    b[i] = rgb[i * 3 + 2];
  }
}

}  // namespace app
