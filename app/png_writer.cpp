/*
 * Writes an 8-bit RGB buffer to a PNG file through libpng, one row at a time.
 */
#include "app/png_writer.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace app {

bool WritePng(const std::filesystem::path& path, int width, int height,
              const std::vector<uint8_t>& rgb) {
  // The casts come first so that the product is formed in size_t, not int. A 2x2 picture needs
  // exactly 12 bytes; any other size is refused before the file is created.
  if (rgb.size() != size_t(width) * size_t(height) * 3) return false;
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // A libpng error in any later call jumps back here with a nonzero result, so this one branch
  // frees the structures for all of them.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    png_write_row(png, rgb.data() + size_t(y) * size_t(width) * 3);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace app
