// The writer's font (text:: in services/shared_constants.h): 91 proportional glyphs for the codes
// 32 to 122, each a small picture of palette indices (0 transparent), and their records in the
// data file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/shared_constants.h"
#include "tools/builder/image.h"

namespace builder {

struct Glyph {
  uint16_t width = 0;  // advance; the writer adds one pixel after it
  Picture bitmap;      // columns x rows, drawn from the line's top-left corner
};

using Font = std::array<Glyph, text::kGlyphCount>;

// Bytes per row in planes 0 to 3: glyph columns p, p + 4, p + 8, ... go to plane p.
std::array<int, 4> PlaneCounts(const Glyph& glyph);

// One record: width, height, the four counts, then each plane's rows.
std::vector<uint8_t> GlyphRecord(const Glyph& glyph);

// The font source: a text file of glyphs drawn with '.' for transparent and '1' to '4' for the
// colours 152 to 155, each glyph opened by a line "code N width W".
std::optional<Font> ParseFont(const std::string& text, std::string* error);

}  // namespace builder
