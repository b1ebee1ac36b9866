/*
 * Turns the hand-drawn font source into glyph pictures and packs a glyph into its record for the
 * data file. ParseFont gathers pixel rows until the next header, or the end of the text, closes
 * the glyph, and gives a font only when each code has been drawn exactly once. GlyphRecord takes a
 * finished glyph and relies on PlaneCounts for the bytes that a row has in each plane.
 */
#include "tools/builder/font.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace builder {

namespace {
constexpr int kFirstGlyph = text::kFirstGlyphCode;
constexpr int kGlyphCount = text::kGlyphCount;
}  // namespace

std::array<int, 4> PlaneCounts(const Glyph& glyph) {
  std::array<int, 4> counts{};
  // Rounds up, so the four counts add up to the width: 7 columns give 2, 2, 2 and 1, plane 3
  // holding column 3 alone.
  for (int p = 0; p < 4; ++p)
    counts[p] = glyph.bitmap.width > p ? (glyph.bitmap.width - p + 3) / 4 : 0;
  return counts;
}

std::vector<uint8_t> GlyphRecord(const Glyph& glyph) {
  const std::array<int, 4> counts = PlaneCounts(glyph);
  const Picture& b = glyph.bitmap;
  std::vector<uint8_t> out = {uint8_t(glyph.width), uint8_t(glyph.width >> 8), uint8_t(b.height),
                              uint8_t(b.height >> 8)};
  for (int c : counts) out.push_back(uint8_t(c));
  for (int p = 0; p < 4; ++p) {
    for (int y = 0; y < b.height; ++y) {
      for (int k = 0; k < counts[p]; ++k) {
        const int x = 4 * k + p;
        out.push_back(x < b.width ? b.at(x, y) : 0);
      }
    }
  }
  return out;
}

std::optional<Font> ParseFont(const std::string& text, std::string* error) {
  Font font;
  std::array<bool, kGlyphCount> seen{};
  std::istringstream in(text);
  std::string line;
  int lineNumber = 0;
  int current = -1;
  std::vector<std::string> rows;
  auto fail = [&](const std::string& why) {
    *error = "font source, line " + std::to_string(lineNumber) + ": " + why;
    return std::nullopt;
  };
  auto finish = [&]() -> bool {
    if (current < 0) return true;
    size_t columns = 0;
    for (const std::string& r : rows) columns = std::max(columns, r.size());
    Picture& b = font[current].bitmap;
    // The picture is as wide as its longest row and starts out all 0, so shorter rows end
    // transparent.
    b = Picture(uint16_t(columns), uint16_t(rows.size()));
    for (size_t y = 0; y < rows.size(); ++y) {
      for (size_t x = 0; x < rows[y].size(); ++x) {
        const char c = rows[y][x];
        if (c == '.') continue;
        if (c < '1' || c > '4') return false;
        b.at(int(x), int(y)) = uint8_t(text::kFirstLetterColour + (c - '1'));
      }
    }
    rows.clear();
    return true;
  };
  while (std::getline(in, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Empty lines are skipped even inside a glyph, so a blank pixel row needs at least one '.' to
    // count for the height.
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("code ", 0) == 0) {
      if (!finish()) return fail("pixels are '.' or '1' to '4'");
      int code = 0, width = 0;
      char word[16] = {};
      if (std::sscanf(line.c_str(), "code %d %15s %d", &code, word, &width) != 3 ||
          std::string(word) != "width" || width < 0 || width > 255) {
        return fail("expected \"code N width W\"");
      }
      if (code < kFirstGlyph || code >= kFirstGlyph + kGlyphCount) {
        return fail("code " + std::to_string(code) + " is outside 32-122");
      }
      current = code - kFirstGlyph;
      if (seen[current]) return fail("code " + std::to_string(code) + " drawn twice");
      seen[current] = true;
      font[current].width = uint16_t(width);
      continue;
    }
    if (current < 0) return fail("pixels before the first \"code\" line");
    rows.push_back(line);
  }
  // The last glyph has no header after it to close it.
  if (!finish()) return fail("pixels are '.' or '1' to '4'");
  for (int i = 0; i < kGlyphCount; ++i) {
    if (!seen[i]) {
      *error = "font source: no glyph for code " + std::to_string(kFirstGlyph + i);
      return std::nullopt;
    }
  }
  return font;
}

}  // namespace builder
