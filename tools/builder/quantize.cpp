/*
 * Reduces several pictures to one shared set of colours with libimagequant. All images feed one
 * histogram, which yields one result; each image is then remapped with it, and its colours are
 * moved to the palette entries the caller allows, with black at index 0. A libimagequant error
 * that Check sees ends the program, so callers get no failure to handle.
 */
#include "tools/builder/quantize.h"

#include <libimagequant.h>

#include <cstdio>
#include <cstdlib>

#include "tools/builder/png.h"

extern "C" void omp_set_num_threads(int);

namespace builder {

namespace {

void Check(liq_error e, const char* what) {
  if (e != LIQ_OK) {
    std::fprintf(stderr, "libimagequant: %s failed (%d)\n", what, int(e));
    std::exit(1);
  }
}

}  // namespace

std::vector<Quantized> QuantizeTogether(const std::vector<std::vector<uint8_t>>& rgba,
                                        const std::vector<std::pair<int, int>>& sizes,
                                        const QuantizeOptions& options) {
  // One thread: the same colours on every run.
  omp_set_num_threads(1);
  std::vector<int> entries = options.entries;
  // No entries given means 1 to 255. Index 0 is left out because it belongs to black.
  if (entries.empty()) {
    for (int i = 1; i < 256; ++i) entries.push_back(i);
  }
  liq_attr* attr = liq_attr_create();
  // One more than the entries, for black: 255 entries ask for 256 colours, the library's maximum.
  Check(liq_set_max_colors(attr, int(entries.size()) + 1), "max colours");
  Check(liq_set_speed(attr, 1), "speed");
  Check(liq_set_min_posterization(attr, 2), "posterization");  // 6-bit components

  // Pixels that are not pure black, gathered in one histogram.
  liq_histogram* histogram = liq_histogram_create(attr);
  Check(liq_histogram_add_fixed_color(histogram, liq_color{0, 0, 0, 255}, 0.45455), "fixed colour");
  std::vector<liq_image*> images;
  for (size_t i = 0; i < rgba.size(); ++i) {
    // The library reads the caller's pixels in place, so rgba must stay unchanged until the images
    // are destroyed.
    liq_image* image =
        liq_image_create_rgba(attr, rgba[i].data(), sizes[i].first, sizes[i].second, 0);
    Check(liq_histogram_add_image(histogram, attr, image), "histogram");
    images.push_back(image);
  }
  liq_result* result = nullptr;
  Check(liq_histogram_quantize(histogram, attr, &result), "quantize");
  Check(liq_set_dithering_level(result, float(options.dither)), "dithering");

  std::vector<Quantized> out(rgba.size());
  for (size_t i = 0; i < rgba.size(); ++i) {
    const int w = sizes[i].first, h = sizes[i].second;
    std::vector<uint8_t> indices(size_t(w) * h);
    Check(liq_write_remapped_image(result, images[i], indices.data(), indices.size()), "remap");
    // Fetched after the remap, since remapping can still refine the palette.
    const liq_palette* palette = liq_get_palette(result);
    // Black goes to index 0; the other colours to first, first + 1, ...
    std::vector<int> map(palette->count);
    size_t next = 0;
    for (unsigned k = 0; k < palette->count; ++k) {
      const liq_color c = palette->entries[k];
      // Judged in 6 bits, so near-black counts too: a component of 2 becomes 0, while 3 becomes 1.
      const bool black = To6(c.r) == 0 && To6(c.g) == 0 && To6(c.b) == 0;
      if (black) continue;
      if (next == entries.size()) {
        std::fprintf(stderr, "quantize: more colours than entries\n");
        std::exit(1);
      }
      // With entries 16, 17, 18 and black second among four colours, the others get 16, 17 and 18
      // in turn.
      map[k] = entries[next++];
    }
    Quantized& q = out[i];
    q.picture = Picture(uint16_t(w), uint16_t(h));
    q.palette = {};
    for (unsigned k = 0; k < palette->count; ++k) {
      // Zero marks black here, so the caller's entries must not contain 0.
      if (map[k] == 0) continue;
      const liq_color c = palette->entries[k];
      q.palette[map[k]] = {To6(c.r), To6(c.g), To6(c.b)};
    }
    for (size_t p = 0; p < indices.size(); ++p) q.picture.pixels[p] = uint8_t(map[indices[p]]);
  }
  for (liq_image* image : images) liq_image_destroy(image);
  liq_result_destroy(result);
  liq_histogram_destroy(histogram);
  liq_attr_destroy(attr);
  return out;
}

}  // namespace builder
