// Draws the first cut of the writer's font from an outline font: each glyph rendered by FreeType
// at 15 rows to the em (hinted for the rows only) and squeezed to 3/5 of its width (the show's
// pixels are 5/3 as wide as tall), coloured white above the middle and lilac below, dim violet at
// soft edges, with a dark purple shadow one pixel down and right. The result is the font source,
// which is then tuned by hand; the build reads the source, not this tool.
//
//   zorva-fontgen FONT.ttf > font.txt
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kEmRows = 15;
constexpr int kBaseline = 12;  // rows above the baseline
constexpr int kWidest = 7;     // ink columns; the shadow takes one more
constexpr int kSolid = 120;    // coverage of a letter pixel
constexpr int kTrace = 60;     // coverage of an edge pixel

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zorva-fontgen FONT.ttf > font.txt\n");
    return 2;
  }
  FT_Library library;
  FT_Face face;
  if (FT_Init_FreeType(&library) || FT_New_Face(library, argv[1], 0, &face)) {
    std::fprintf(stderr, "cannot open %s\n", argv[1]);
    return 1;
  }
  std::printf(
      "# The writer's font: codes 32 to 122. '.' transparent, '1'-'4' colours 152-155\n"
      "# (white, lilac, dim violet, dark purple shadow). Each glyph: \"code N width W\"\n"
      "# (the writer adds one pixel after W), then its rows from the line's top.\n"
      "# First cut drawn by zorva-fontgen from DejaVu Sans Bold (Bitstream\n"
      "# Vera licence), then tuned by hand.\n");
  for (int code = 32; code <= 122; ++code) {
    // Squeeze harder for the widest letters so that every glyph keeps within kWidest.
    std::vector<std::string> rows;
    int inkWidth = 0;
    // Light hinting fits the rows; the squeeze is a transform, so stems stay whole columns.
    for (int squeeze = 62; squeeze >= 40; squeeze -= 2) {
      FT_Set_Pixel_Sizes(face, 0, kEmRows);
      FT_Matrix m = {FT_Fixed(0x10000 * squeeze / 100), 0, 0, 0x10000};
      FT_Set_Transform(face, &m, nullptr);
      FT_Load_Char(face, FT_ULong(code), FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT);
      const FT_Bitmap& b = face->glyph->bitmap;
      // Columns that hold any ink above a trace.
      auto cover = [&](int x, int y) -> int {
        return y >= 0 && y < int(b.rows) && x >= 0 && x < int(b.width) ? b.buffer[y * b.pitch + x]
                                                                       : 0;
      };
      int left = int(b.width), right = -1;
      for (int x = 0; x < int(b.width); ++x) {
        for (int y = 0; y < int(b.rows); ++y) {
          if (cover(x, y) >= kTrace) {
            left = std::min(left, x);
            right = std::max(right, x);
          }
        }
      }
      inkWidth = right < left ? 0 : right - left + 1;
      if (inkWidth > kWidest) continue;
      const int top = kBaseline - face->glyph->bitmap_top;
      const int height = std::max(1, top + int(b.rows) + 1);
      rows.assign(size_t(height), std::string(size_t(std::max(4, inkWidth + 1)), '.'));
      auto ink = [&](int x, int y) { return cover(x + left, y) >= kSolid; };
      for (int y = 0; y <= int(b.rows); ++y) {
        const int row = top + y;
        if (row < 0 || row >= height) continue;
        for (int x = 0; x <= inkWidth; ++x) {
          const int c = cover(x + left, y);
          char& out = rows[row][x];
          if (c >= kSolid) {
            out = row < kBaseline - 5 ? '1' : '2';
          } else if (c >= kTrace) {
            out = '3';
          } else if (ink(x - 1, y - 1)) {
            out = '4';
          }
        }
      }
      break;
    }
    int width = code == ' ' ? 3 : inkWidth + 1;
    if (code == ' ') rows.assign(1, "....");
    std::printf("code %d width %d\n", code, width);
    for (const std::string& r : rows) std::printf("%s\n", r.c_str());
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return 0;
}
