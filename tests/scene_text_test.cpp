// The invitation text: its fixed structure, and that every line fits the screen in the font.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "scene_support.h"
#include "scenes/font.h"
#include "scenes/writer.h"
#include "scenes/writer_text.h"

namespace {

using Line = std::string;
using TextPage = std::vector<Line>;

const Line kSeparator(34, '-');

// Splits the text at its markers; fails on any byte outside 32..122 and the markers, on a 254
// anywhere but right after the last page, and on anything but 0 after it.
std::vector<TextPage> SplitText(uint16_t* size) {
  std::vector<TextPage> pages(1);
  Line line;
  bool lineOpen = false;
  for (uint16_t i = 0; i < kWriterTextBytes; ++i) {
    const uint8_t c = WriterText[i];
    if (c == 254) {
      *size = uint16_t(i + 1);
      for (uint16_t k = *size; k < kWriterTextBytes; ++k) EXPECT_EQ(WriterText[k], 0) << k;
      EXPECT_TRUE(pages.back().empty()) << "the text ends right after a page";
      EXPECT_GT(i, 0);
      EXPECT_EQ(WriterText[i - 1], 255);
      pages.pop_back();
      return pages;
    }
    if (c == 255) {
      EXPECT_FALSE(lineOpen) << "a page ends right after a line's 0, at " << i;
      EXPECT_FALSE(pages.back().empty()) << "empty page at " << i;
      pages.emplace_back();
    } else if (c == 0) {
      pages.back().push_back(line);
      line.clear();
      lineOpen = false;
    } else {
      EXPECT_GE(c, 32) << i;
      EXPECT_LE(c, 122) << i;
      line.push_back(char(c));
      lineOpen = true;
    }
  }
  ADD_FAILURE() << "no end marker";
  return pages;
}

TEST(WriterText, HasTheStructureOfTheShow) {
  uint16_t size = 0;
  const auto pages = SplitText(&size);
  EXPECT_EQ(size, 2331);
  ASSERT_EQ(pages.size(), 18u);

  size_t lines = 0, longest = 0, smallest = 1u << 30, largest = 0;
  int startingEmpty = 0;
  for (size_t p = 0; p < pages.size(); ++p) {
    const TextPage& page = pages[p];
    lines += page.size();
    EXPECT_GE(page.size(), 7u) << "page " << p + 1;
    EXPECT_LE(page.size(), 9u) << "page " << p + 1;
    size_t bytes = 0;
    for (const Line& l : page) {
      bytes += l.size() + 1;
      longest = std::max(longest, l.size());
    }
    smallest = std::min(smallest, bytes);
    largest = std::max(largest, bytes);

    EXPECT_EQ(std::count(page.begin(), page.end(), kSeparator), 2) << "page " << p + 1;
    EXPECT_EQ(page.back(), kSeparator) << "page " << p + 1;
    // The first separator comes first, or after one or two empty lines.
    size_t lead = 0;
    while (lead < page.size() && page[lead].empty()) ++lead;
    EXPECT_LE(lead, 2u) << "page " << p + 1;
    EXPECT_EQ(page[lead], kSeparator) << "page " << p + 1;
    if (lead > 0) ++startingEmpty;
  }
  EXPECT_EQ(lines, 146u);
  EXPECT_EQ(longest, 35u);
  EXPECT_EQ(smallest, 82u);
  EXPECT_EQ(largest, 217u);
  EXPECT_EQ(startingEmpty, 4);

  // The last page: "Now Looping Writer" between two empty lines, between its separators.
  const TextPage& last = pages.back();
  const auto first = std::find(last.begin(), last.end(), kSeparator);
  const auto second = std::find(first + 1, last.end(), kSeparator);
  const auto loop = std::find(first, second, "Now Looping Writer");
  ASSERT_NE(loop, second);
  EXPECT_TRUE(loop[-1].empty());
  EXPECT_TRUE(loop[1].empty());
}

// The font of the data file the content builder made, or the stand-in when there is none.
std::vector<uint8_t> FontBlockToCheck(std::filesystem::path* dir) {
  const std::filesystem::path built = ZORVA_BUILT_DATA_FILE;
  std::ifstream in(built, std::ios::binary);
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
  if (file.size() >= scene_test::kDataFileSize) {
    *dir = built.parent_path();
    return std::vector<uint8_t>(file.begin() + scene_test::kFontOffset,
                                file.begin() + scene_test::kFontOffset + 15145);
  }
  auto block = scene_test::FontBlock(scene_test::SyntheticFontRecords());
  *dir = scene_test::WriteDataFile(block);
  return block;
}

// Glyph columns that hold an opaque pixel, read from the records as the format documents them.
struct Extent {
  int width = 0, firstOpaque = 1 << 30, lastOpaque = -1;
};

std::vector<Extent> OpaqueExtents(const std::vector<uint8_t>& block) {
  std::vector<Extent> extents;
  size_t at = 5;
  for (int c = 0; c < 91 && at + 8 <= 14377; ++c) {
    Extent e;
    e.width = block[at] | block[at + 1] << 8;
    const int height = block[at + 2] | block[at + 3] << 8;
    const int counts[4] = {block[at + 4], block[at + 5], block[at + 6], block[at + 7]};
    size_t pixel = at + 8;
    for (int p = 0; p < 4; ++p) {
      for (int r = 0; r < height; ++r) {
        for (int k = 0; k < counts[p]; ++k, ++pixel) {
          if (pixel >= block.size() || block[pixel] == 0) continue;
          e.firstOpaque = std::min(e.firstOpaque, 4 * k + p);
          e.lastOpaque = std::max(e.lastOpaque, 4 * k + p);
        }
      }
    }
    extents.push_back(e);
    at = pixel;
  }
  return extents;
}

TEST(WriterText, EveryLineFitsTheScreenInTheFont) {
  std::filesystem::path dir;
  const auto block = FontBlockToCheck(&dir);
  const auto extents = OpaqueExtents(block);
  ASSERT_EQ(extents.size(), 91u) << "the font block holds all 91 records";

  // Where the writer starts each line, with the font loaded as the show loads it.
  testing_support::TestMachine tm(scene_test::InDirectory(dir));
  std::vector<std::pair<uint16_t, int16_t>> starts;  // text index, column
  tm.Run([&] {
    scene_test::StartLikeTheProgram();
    LoadFont();
    bool lineStart = true;
    for (uint16_t i = 0; WriterText[i] != 254; ++i) {
      if (lineStart && WriterText[i] != 255) starts.emplace_back(i, LineStartX(&WriterText[i]));
      lineStart = WriterText[i] == 0 || WriterText[i] == 255;
    }
  });
  ASSERT_EQ(starts.size(), 146u);

  for (const auto& [index, x] : starts) {
    std::string text;
    int left = x, right = x - 1;
    int pen = x;
    for (uint16_t i = index; WriterText[i] != 0; ++i) {
      const Extent& e = extents[WriterText[i] - 32];
      text.push_back(char(WriterText[i]));
      if (e.lastOpaque >= 0) {
        left = std::min(left, pen + e.firstOpaque);
        right = std::max(right, pen + e.lastOpaque);
      }
      pen += e.width + 1;
    }
    EXPECT_GE(left, 0) << '"' << text << '"';
    EXPECT_LE(right, 319) << '"' << text << '"';
  }
}

}  // namespace
