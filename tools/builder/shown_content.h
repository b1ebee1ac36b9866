// Reads a built data file back the way the show reads it: the same offsets, lengths and fields,
// and each picture with the palette that it is shown with.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/builder/font.h"
#include "tools/builder/image.h"

namespace builder {

struct ShownContent {
  Picture zoom, curtain;
  Palette zoomPalette;
  std::array<Picture, 4> quarters;
  Palette splitPalette;  // after the flash: the quarters' entries 0-127, the reveal's 128-255
  Picture reveal;
  Font font;
  Picture topBand, bottomBand;  // decoded, 320 x 200
  Palette mainPalette;          // the bottom band's, changed as the main scene changes it
  Picture endPicture;
  Palette endPalette;
};

// The file must be at least 377,401 bytes long.
ShownContent ReadShownContent(const std::vector<uint8_t>& file);

}  // namespace builder
