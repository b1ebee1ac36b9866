// Everything that goes into zorva.dat, as the show uses it: each picture with the palette it is
// shown with.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/builder/font.h"
#include "tools/builder/image.h"

namespace builder {

struct Content {
  std::vector<uint8_t> module;  // S3M, as our player plays it
  std::vector<uint8_t> text;    // the writer's text: lines, pages and the end marker

  Picture zoom;         // grows up in the first scene
  Palette zoomPalette;  // the whole palette of the zoom and the curtain
  Picture curtain;      // unrolls under the zoom picture

  std::array<Picture, 4> quarters;  // upper left, upper right, lower left, lower right
  Palette quarterPalette;           // entries 0-127 are the quarters'
  Picture reveal;                   // revealed under the centred picture
  Palette revealPalette;            // entries 128-255 are the reveal picture's

  Font font;

  Picture topBand, bottomBand;  // 320 x 200; rows 69-123 and 100-149 are shown
  Palette mainPalette;          // the main scene's palette as it shows on screen

  Picture endPicture;  // 320 x 400
  Palette endPalette;
};

}  // namespace builder
