// Helpers of the main scene's tests: the planar screen on a fresh emulated PC, its pixels, and
// the font records of the data file.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/test_machine.h"
#include "video/screen.h"

namespace scene_test {

// Runs body on a fresh PC in the planar mode with LineOffsets filled; the machine is kept for
// looking at the planes afterwards.
inline void RunPlanar(testing_support::TestMachine& tm, const std::function<void()>& body) {
  tm.Run([&] {
    SetPlanarMode();
    FillLineOffsets();
    body();
  });
}

inline uint8_t Pixel(testing_support::TestMachine& tm, VideoPage page, int x, int y) {
  return tm.machine().vga().PlaneByte(x & 3, uint32_t(page.address + y * 80 + (x >> 2)));
}

struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool empty() const { return right < 0; }
};

// Pixels of page that pass test, over all 400 rows.
struct PixelCensus {
  int count = 0;
  Box bounds;
};

inline PixelCensus Census(testing_support::TestMachine& tm, VideoPage page,
                          const std::function<bool(uint8_t)>& test) {
  PixelCensus c;
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (!test(Pixel(tm, page, x, y))) continue;
      ++c.count;
      c.bounds.left = std::min(c.bounds.left, x);
      c.bounds.right = std::max(c.bounds.right, x);
      c.bounds.top = std::min(c.bounds.top, y);
      c.bounds.bottom = std::max(c.bounds.bottom, y);
    }
  }
  return c;
}

inline PixelCensus NonZero(testing_support::TestMachine& tm, VideoPage page) {
  return Census(tm, page, [](uint8_t v) { return v != 0; });
}

// A glyph record of the font block: advance width, rows of pixel bytes (0 transparent) in glyph
// columns, stored as the four planes with the bytes per row that each plane needs.
struct GlyphDrawing {
  uint16_t width = 0;
  std::vector<std::vector<uint8_t>> rows;  // rows[r][column]
};

inline std::vector<uint8_t> EncodeRecord(const GlyphDrawing& g) {
  const uint16_t height = uint16_t(g.rows.size());
  const size_t columns = g.rows.empty() ? 0 : g.rows[0].size();
  uint8_t counts[4];
  for (int p = 0; p < 4; ++p) {
    counts[p] = uint8_t(columns > size_t(p) ? (columns - p + 3) / 4 : 0);
    if (counts[p] == 0) counts[p] = 1;  // every plane carries at least one byte a row
  }
  std::vector<uint8_t> out = {uint8_t(g.width), uint8_t(g.width >> 8),
                              uint8_t(height),  uint8_t(height >> 8),
                              counts[0],        counts[1],
                              counts[2],        counts[3]};
  for (int p = 0; p < 4; ++p) {
    for (const auto& row : g.rows) {
      for (int k = 0; k < counts[p]; ++k) {
        const size_t column = size_t(4 * k + p);
        out.push_back(column < row.size() ? row[column] : 0);
      }
    }
  }
  return out;
}

// A stand-in for the real font: a proportional face of solid bars, 16 rows high, with a gap
// column on the right of each letter; narrow punctuation, wide M and W.
inline GlyphDrawing SyntheticGlyph(char c) {
  uint16_t width = 7;
  if (c == ' ') width = 5;
  if (c >= 'A' && c <= 'Z') width = 8;
  if (c == 'M' || c == 'W' || c == 'm' || c == 'w') width = 10;
  if (c == 'i' || c == 'l' || c == '.' || c == ',' || c == ':' || c == '!' || c == '\'' ||
      c == ';' || c == '|')
    width = 3;
  GlyphDrawing g;
  g.width = width;
  for (int r = 0; r < 16; ++r) {
    std::vector<uint8_t> row(width, 0);
    if (c != ' ') {
      for (int x = 0; x + 1 < width; ++x) row[x] = uint8_t(32 + (c + r + x) % 64);
    }
    g.rows.push_back(row);
  }
  return g;
}

// The 15,145 bytes of a font block: five leading bytes, the 91 records, and padding.
inline std::vector<uint8_t> FontBlock(const std::vector<std::vector<uint8_t>>& records) {
  std::vector<uint8_t> block(5, 0xEE);
  for (const auto& r : records) block.insert(block.end(), r.begin(), r.end());
  if (block.size() < 15145) block.resize(15145, 0xEE);
  return block;
}

inline std::vector<std::vector<uint8_t>> SyntheticFontRecords() {
  std::vector<std::vector<uint8_t>> records;
  for (int c = 32; c <= 122; ++c) records.push_back(EncodeRecord(SyntheticGlyph(char(c))));
  return records;
}

constexpr uint32_t kFontOffset = 193352;
constexpr uint32_t kDataFileSize = 377401;

// A data file in a fresh directory with the font block in place (the rest zero), cut to size
// bytes when size is given.
inline std::filesystem::path WriteDataFile(const std::vector<uint8_t>& fontBlock,
                                           uint32_t size = kDataFileSize) {
  static int serial = 0;
  const auto dir = std::filesystem::temp_directory_path() /
                   ("zorva_scene_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
  std::filesystem::create_directories(dir);
  std::vector<uint8_t> file(kDataFileSize, 0);
  std::copy(fontBlock.begin(), fontBlock.end(), file.begin() + kFontOffset);
  file.resize(size);
  FILE* f = std::fopen((dir / "zorva.dat").c_str(), "wb");
  std::fwrite(file.data(), 1, file.size(), f);
  std::fclose(f);
  return dir;
}

}  // namespace scene_test

#include "services/data_file.h"
#include "services/shared_constants.h"

namespace scene_test {

// What the start-up does before any scene loads: shrink the program's block, open the data file.
inline void StartLikeTheProgram(bool openDataFile = true) {
  hw::DosResize(hw::ProgramSegmentPrefix().segment, program::kParagraphs);
  if (openDataFile) hw::DosOpenRead(datafile::kName, &DataFile);
}

inline host::MachineConfig InDirectory(const std::filesystem::path& dir,
                                       uint32_t freeParagraphs = 0) {
  host::MachineConfig config;
  config.dosDirectory = dir;
  config.freeParagraphsAfterShrink = freeParagraphs;
  return config;
}

}  // namespace scene_test
