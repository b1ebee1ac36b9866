// zorva-icon: the desktop entry's icon, the party's logo as the zoom scene shows it, read from a
// built data file: the inked part of the zoom's picture (index 0 is its transparent background),
// widened to the VGA monitor's 4:3 (the show's pixels are 5/3 as wide as tall), centred on a
// transparent square and scaled down by averaging 4 x 4 samples a pixel.
//
//   zorva-icon zorva.dat icon.png SIZE
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/builder/shown_content.h"

namespace {

constexpr double kPixelWidth = 5.0 / 3.0;  // a show pixel's width in its heights
constexpr double kMargin = 1.04;           // the square a little larger than the logo
constexpr int kSamples = 4;                // per pixel and axis

int Fail(const std::string& message) {
  std::fprintf(stderr, "zorva-icon: %s\n", message.c_str());
  return 1;
}

bool WriteRgbaPng(const std::string& path, int size, const std::vector<uint8_t>& rgba) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = png && info && !setjmp(png_jmpbuf(png));
  if (ok) {
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(size), png_uint_32(size), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < size; ++y) {
      png_write_row(png, const_cast<png_bytep>(rgba.data() + size_t(y) * size * 4));
    }
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: zorva-icon zorva.dat icon.png SIZE\n");
    return 2;
  }
  const int size = std::atoi(argv[3]);
  if (size < 16 || size > 1024) return Fail("SIZE must be 16 to 1024");
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) return Fail(std::string("cannot read ") + argv[1]);
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  if (file.size() < 377401) return Fail(std::string("too short for a data file: ") + argv[1]);
  const builder::ShownContent shown = builder::ReadShownContent(file);
  const builder::Picture& logo = shown.zoom;

  int left = logo.width, right = -1, top = logo.height, bottom = -1;
  for (int y = 0; y < logo.height; ++y) {
    for (int x = 0; x < logo.width; ++x) {
      if (logo.at(x, y) == 0) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return Fail("the logo picture is empty");
  const double inkWidth = (right - left + 1) * kPixelWidth, inkHeight = bottom - top + 1;
  const double side = std::max(inkWidth, inkHeight) * kMargin;  // in show rows
  const double x0 = left * kPixelWidth - (side - inkWidth) / 2, y0 = top - (side - inkHeight) / 2;

  std::vector<uint8_t> rgba(size_t(size) * size * 4, 0);
  for (int oy = 0; oy < size; ++oy) {
    for (int ox = 0; ox < size; ++ox) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const double u = x0 + (ox + (sx + 0.5) / kSamples) * side / size;
          const double v = y0 + (oy + (sy + 0.5) / kSamples) * side / size;
          const int x = int(u / kPixelWidth), y = int(v);
          if (u < 0 || v < 0 || x >= logo.width || y >= logo.height) continue;
          const uint8_t index = logo.at(x, y);
          if (index == 0) continue;
          const builder::Rgb c = shown.zoomPalette[index];  // 6-bit components
          r += c.r * 255.0 / 63, g += c.g * 255.0 / 63, b += c.b * 255.0 / 63, a += 1;
        }
      }
      uint8_t* out = &rgba[(size_t(oy) * size + ox) * 4];
      if (a == 0) continue;
      out[0] = uint8_t(r / a + 0.5), out[1] = uint8_t(g / a + 0.5), out[2] = uint8_t(b / a + 0.5);
      out[3] = uint8_t(a * 255 / (kSamples * kSamples) + 0.5);
    }
  }
  if (!WriteRgbaPng(argv[2], size, rgba)) return Fail(std::string("cannot write ") + argv[2]);
  return 0;
}
