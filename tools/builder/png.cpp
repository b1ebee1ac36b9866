#include "tools/builder/png.h"

#include <png.h>

#include <cstring>

namespace builder {

void RgbImage::Set(int x, int y, Rgb c) {
  uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
  // The DAC's 6 bits to 8: 63 becomes 255.
  p[0] = uint8_t(c.r * 255 / 63);
  p[1] = uint8_t(c.g * 255 / 63);
  p[2] = uint8_t(c.b * 255 / 63);
}

RgbImage ToRgb(const Picture& picture, const Palette& palette) {
  RgbImage image(picture.width, picture.height);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) image.Set(x, y, palette[picture.at(x, y)]);
  }
  return image;
}

bool WritePng(const std::string& path, const RgbImage& image) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = png_uint_32(image.width);
  png.height = png_uint_32(image.height);
  png.format = PNG_FORMAT_RGB;
  const int ok = png_image_write_to_file(&png, path.c_str(), 0, image.rgb.data(), 0, nullptr);
  png_image_free(&png);
  return ok != 0;
}

}  // namespace builder
