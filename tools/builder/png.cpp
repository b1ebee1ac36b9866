/*
 * Reads and writes PNG files through libpng. The previews go through its simplified interface,
 * which reports failure by a return value. ReadPng and WriteIndexedPng use the full interface,
 * where an error calls KeepMessage, which stores the text and jumps back to the setjmp of the
 * running function; that branch frees libpng's structures and returns the failure. Palette
 * pictures keep their index numbers in both directions, since the content depends on which entry a
 * pixel uses and not only on its colour.
 */
#include "tools/builder/png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

namespace builder {

// No bounds check: x and y must lie inside the image.
void RgbImage::Set(int x, int y, Rgb c) {
  uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
  p[0] = To8(c.r);
  p[1] = To8(c.g);
  p[2] = To8(c.b);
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
  // The simplified interface expects a zeroed structure with only the version and the picture's
  // description filled in.
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = png_uint_32(image.width);
  png.height = png_uint_32(image.height);
  png.format = PNG_FORMAT_RGB;
  // The first 0 asks for no conversion to 8 bits, the second says that rows follow each other
  // without padding, as RgbImage stores them.
  const int ok = png_image_write_to_file(&png, path.c_str(), 0, image.rgb.data(), 0, nullptr);
  png_image_free(&png);
  return ok != 0;
}

namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// libpng reports its errors by a long jump back into the function that set it up: everything that
// outlives the jump is made before it.
void KeepMessage(png_structp png, png_const_charp message) {
  // The error pointer is the message string given to the create call, so it must live as long as
  // png does.
  auto* out = static_cast<std::string*>(png_get_error_ptr(png));
  *out = message;
  // libpng does not allow an error handler to return, so the jump has to be the last step.
  png_longjmp(png, 1);
}

void Quiet(png_structp, png_const_charp) {}

}  // namespace

std::optional<PngFile> ReadPng(const std::string& path, std::string* error) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    *error = "cannot open it";
    return std::nullopt;
  }
  uint8_t signature[8] = {};
  if (std::fread(signature, 1, 8, file.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
    *error = "not a PNG file";
    return std::nullopt;
  }
  PngFile out;
  std::string message;
  std::vector<uint8_t> rows;
  std::vector<png_bytep> rowPointers;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &message, KeepMessage, Quiet);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Covers both failures, as info is also null when png could not be made.
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    *error = "out of memory";
    return std::nullopt;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    *error = "damaged PNG file: " + message;
    return std::nullopt;
  }
  png_init_io(png, file.get());
  // The signature check has already consumed these 8 bytes; without this call libpng would look
  // for them again.
  png_set_sig_bytes(png, 8);
  // A file wider or taller than 4096 fails in png_read_info, which also bounds the buffers sized
  // below.
  png_set_user_limits(png, 4096, 4096);
  png_read_info(png, info);
  out.width = int(png_get_image_width(png, info));
  out.height = int(png_get_image_height(png, info));
  const int colourType = png_get_color_type(png, info);
  if (colourType == PNG_COLOR_TYPE_PALETTE) {
    // The indices as stored, one byte each.
    out.indexed = true;
    png_colorp plte = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &plte, &count) == PNG_INFO_PLTE) {
      for (int i = 0; i < count; ++i)
        out.entries.push_back({plte[i].red, plte[i].green, plte[i].blue});
    }
    // Indices of 1, 2 or 4 bits are spread to a byte each with their values unchanged.
    png_set_packing(png);
  } else {
    // Together these bring greyscale, 16-bit and transparent files to 8-bit RGBA; a file without
    // alpha gets 255.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  }
  png_set_interlace_handling(png);
  // Has to follow the transformations: only then does the row size count the converted pixels.
  png_read_update_info(png, info);
  const size_t rowBytes = png_get_rowbytes(png, info);
  rows.resize(rowBytes * size_t(out.height));
  rowPointers.resize(size_t(out.height));
  for (int y = 0; y < out.height; ++y) rowPointers[size_t(y)] = rows.data() + rowBytes * size_t(y);
  png_read_image(png, rowPointers.data());
  // Reads on to the end of the file, so damage after the pixels also counts as a failure.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);

  const size_t pixels = size_t(out.width) * out.height;
  out.rgba.resize(pixels * 4);
  if (out.indexed) {
    out.indices.resize(pixels);
    for (int y = 0; y < out.height; ++y) {
      std::memcpy(&out.indices[size_t(y) * out.width], &rows[rowBytes * size_t(y)],
                  size_t(out.width));
    }
    for (size_t i = 0; i < pixels; ++i) {
      const uint8_t k = out.indices[i];
      // An index past the end of the stored palette shows as black, but stays as it is in indices.
      const std::array<uint8_t, 3> c =
          k < out.entries.size() ? out.entries[k] : std::array<uint8_t, 3>{};
      out.rgba[4 * i] = c[0];
      out.rgba[4 * i + 1] = c[1];
      out.rgba[4 * i + 2] = c[2];
      out.rgba[4 * i + 3] = 255;
    }
  } else {
    for (int y = 0; y < out.height; ++y) {
      std::memcpy(&out.rgba[size_t(y) * out.width * 4], &rows[rowBytes * size_t(y)],
                  size_t(out.width) * 4);
    }
  }
  return out;
}

bool WriteIndexedPng(const std::string& path, const Picture& picture, const Palette& palette) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  std::string message;
  std::vector<png_color> plte(256);
  std::vector<png_const_bytep> rows(picture.height);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, KeepMessage, Quiet);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // All 256 entries are written, used or not, so that each index keeps its number in the file.
  for (int i = 0; i < 256; ++i)
    plte[size_t(i)] = {To8(palette[i].r), To8(palette[i].g), To8(palette[i].b)};
  png_set_PLTE(png, info, plte.data(), 256);
  // 3 pixels a unit across, 5 down: each pixel 5/3 as wide as it is tall.
  png_set_pHYs(png, info, 3, 5, PNG_RESOLUTION_UNKNOWN);
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  for (int y = 0; y < picture.height; ++y)
    rows[size_t(y)] = &picture.pixels[size_t(y) * picture.width];
  png_write_image(png, const_cast<png_bytepp>(rows.data()));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Pushes out what is still buffered, so that a full disk is noticed here; FileCloser drops the
  // result of fclose.
  return std::fflush(file.get()) == 0;
}

}  // namespace builder
