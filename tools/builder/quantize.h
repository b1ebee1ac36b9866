// From rendered colour to palette indices: libimagequant picks the colours and dithers, within
// the range of palette entries that a picture owns. Pure black always becomes index 0 (the
// screen's ground and the transparent index).
#pragma once

#include <cstdint>
#include <vector>

#include "tools/builder/image.h"

namespace builder {

struct Quantized {
  Picture picture;
  Palette palette;  // the chosen entries filled, entry 0 black
};

struct QuantizeOptions {
  std::vector<int> entries;  // the entries the colours may go to, in order; empty: 1-255
  double dither = 1.0;       // 0 = none (runs stay long for PCX), 1 = full Floyd-Steinberg
};

// One palette for several images of the same look (the zoom and the curtain, the two bands).
std::vector<Quantized> QuantizeTogether(const std::vector<std::vector<uint8_t>>& rgba,
                                        const std::vector<std::pair<int, int>>& sizes,
                                        const QuantizeOptions& options);

inline Quantized Quantize(const std::vector<uint8_t>& rgba, int width, int height,
                          const QuantizeOptions& options) {
  return QuantizeTogether({rgba}, {{width, height}}, options)[0];
}

}  // namespace builder
