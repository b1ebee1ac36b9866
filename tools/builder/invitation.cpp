/*
 * Checks the invitation text and packs it into the bytes that the writer types from.
 * ReadInvitation first splits the file into pages at the '~' lines, keeping line numbers for the
 * messages, then checks and encodes page by page. CheckCharacters has to pass a line before
 * CheckFit may look up its glyphs. Checking goes on after a problem so that one run can list
 * several, and a result is handed out only if the run added none.
 */
#include "tools/builder/invitation.h"

#include <algorithm>
#include <sstream>

#include "tools/builder/content_folder.h"

namespace builder {

namespace {

std::string Str(size_t v) {
  return std::to_string(v);
}

struct Line {
  int number;  // in the file, from 1
  std::string text;
};

struct Page {
  int number;  // from 1
  int markerLine;
  std::vector<Line> lines;
};

const std::string kSeparator(kSeparatorLength, '-');

std::string AtLine(int number) {
  return std::string(folder::kText) + ", line " + Str(size_t(number));
}

std::string AtPage(const Page& page) {
  return std::string(folder::kText) + ", page " + Str(size_t(page.number)) + " (from line " +
         Str(size_t(page.markerLine)) + ")";
}

// (Built by appending: GCC 12 at -O3 warns falsely about "text" + string.)
std::string Describe(unsigned char c) {
  std::string out;
  // The tab is tested first because its code, 9, would also match the control characters.
  if (c == '\t') {
    out = "a tab";
  } else if (c < 32) {
    out = "control character ";
    out += Str(c);
  } else if (c >= 128) {
    out = "byte ";
    out += Str(c);
    out += " (not plain ASCII: no accents or typographic quotes)";
  } else {
    out = "'";
    out += char(c);
    out += "' (code ";
    out += Str(c);
    out += ")";
  }
  return out;
}

// Characters the font has: codes 32 (space) to 122 ('z').
bool CheckCharacters(const Line& line, std::vector<std::string>* problems) {
  for (size_t i = 0; i < line.text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(line.text[i]);
    if (c < text::kFirstGlyphCode || c >= text::kFirstGlyphCode + text::kGlyphCount) {
      problems->push_back(AtLine(line.number) + ", column " + Str(i + 1) + ": " + Describe(c) +
                          " is not in the font, which has the codes 32 to 122 (space to 'z'): "
                          "use another character");
      // One message per line is enough, and the false keeps CheckFit away from a character that
      // would index outside the font.
      return false;
    }
  }
  return true;
}

// The columns that a line's glyphs cover where the writer starts it; a line fits when they lie
// within the screen's columns.
void CheckFit(const Line& line, const Font& font, std::vector<std::string>* problems) {
  constexpr int kLastColumn = kScreenWidth - 1;
  const int start = LineStart(font, line.text);
  int pen = start, left = kScreenWidth, right = -1;
  for (char ch : line.text) {
    const Glyph& g = font[ch - text::kFirstGlyphCode];
    for (int x = 0; x < g.bitmap.width; ++x) {
      for (int y = 0; y < g.bitmap.height; ++y) {
        // Only inked pixels count, so an advance or a transparent column may run past the screen's
        // edge.
        if (g.bitmap.at(x, y) != 0) {
          left = std::min(left, pen + x);
          right = std::max(right, pen + x);
        }
      }
    }
    pen += g.width + text::kLetterGap;
  }
  if (right < 0 || (left >= 0 && right <= kLastColumn)) return;
  // The line is centred, so two pixels less bring each edge in by one: columns -3 to 322 are 3
  // over on both sides, and the message asks for 6.
  const int over = std::max(-left, right - kLastColumn);
  problems->push_back(AtLine(line.number) + ": \"" + line.text + "\" covers columns " +
                      std::to_string(left) + " to " + std::to_string(right) +
                      " in the writer's font, past the screen's 0 to " + Str(kLastColumn) +
                      ": shorten it by " + Str(size_t(2 * over)) + " pixels or more");
}

void CheckStructure(const Page& page, bool last, std::vector<std::string>* problems) {
  const std::vector<Line>& lines = page.lines;
  const size_t n = lines.size();
  if (n < size_t(kFewestPageLines) || n > size_t(kMostPageLines)) {
    problems->push_back(AtPage(page) + ": " + Str(n) + " lines; a page has " +
                        Str(kFewestPageLines) + " to " + Str(kMostPageLines) +
                        " lines, its two separators and empty lines included");
  }
  for (const Line& l : lines) {
    // A line of, say, 33 dashes is taken for a mistyped separator; it does not count as one below.
    const bool dashes = !l.text.empty() && l.text.find_first_not_of('-') == std::string::npos;
    if (dashes && l.text.size() != kSeparator.size()) {
      problems->push_back(AtLine(l.number) + ": a line of " + Str(l.text.size()) +
                          " '-': a separator has exactly " + Str(kSeparator.size()));
    }
  }
  const size_t separators = size_t(std::count_if(
      lines.begin(), lines.end(), [](const Line& l) { return l.text == kSeparator; }));
  if (separators != 2) {
    problems->push_back(AtPage(page) + ": " + Str(separators) +
                        " separator lines; every page has two, one above and one below its "
                        "words");
    // The checks on where the separators stand make sense only when there are exactly two.
    return;
  }
  if (n == 0) return;
  if (lines.back().text != kSeparator) {
    problems->push_back(AtLine(lines.back().number) +
                        ": the last line of a page is its closing separator" +
                        (lines.back().text.empty() ? " (remove the empty line after it)" : ""));
  }
  size_t lead = 0;
  while (lead < n && lines[lead].text.empty()) ++lead;
  // Two empty lines before the separator give lead 2 and pass; three are a problem. Testing lead
  // == n first keeps lines[lead] in range.
  if (lead > 2 || lead == n || lines[lead].text != kSeparator) {
    problems->push_back(AtPage(page) +
                        ": a page starts with its first separator, after at most two empty "
                        "lines");
  }
  if (last) {
    bool loop = false;
    // Leaves out the first and last line so that both neighbours exist.
    for (size_t i = 1; i + 1 < n; ++i) {
      loop |= lines[i].text == kLoopLine && lines[i - 1].text.empty() && lines[i + 1].text.empty();
    }
    if (!loop) {
      problems->push_back(AtPage(page) + ": the last page holds the line \"" +
                          std::string(kLoopLine) +
                          "\" between two empty lines, between its separators, as the show's "
                          "own file has it");
    }
  }
}

}  // namespace

int LineStart(const Font& font, const std::string& line) {
  // Each glyph adds its width and the gap, the last one included: widths 5, 7 and 6 with a gap of
  // 1 make 21. The sum is kept in 16 bits, and characters outside the font add nothing.
  uint16_t total = 0;
  for (char c : line) {
    const int i = static_cast<unsigned char>(c) - text::kFirstGlyphCode;
    if (i >= 0 && i < text::kGlyphCount) total = uint16_t(total + font[i].width + text::kLetterGap);
  }
  return text::LineStart(total);
}

std::optional<Invitation> ReadInvitation(const std::string& text, const Font* font, size_t capacity,
                                         std::vector<std::string>* problems) {
  const size_t before = problems->size();
  std::vector<Page> pages;
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    // The rest of a '~' line is dropped, so it can carry a label for the reader of the file.
    if (!raw.empty() && raw[0] == '~') {
      pages.push_back({int(pages.size()) + 1, number, {}});
      continue;
    }
    if (pages.empty()) continue;  // notes before the first page
    pages.back().lines.push_back({number, raw});
  }
  if (pages.size() != size_t(kTextPages)) {
    problems->push_back(std::string(folder::kText) + ": " + Str(pages.size()) +
                        " pages; the writer's text has " + Str(kTextPages) +
                        ", each opened by a line that starts with '~'");
  }
  Invitation out;
  for (const Page& page : pages) {
    // The last page present has to hold the loop line, even when the number of pages is wrong.
    CheckStructure(page, &page == &pages.back(), problems);
    std::vector<std::string> lines;
    for (const Line& l : page.lines) {
      if (CheckCharacters(l, problems) && font) CheckFit(l, *font, problems);
      lines.push_back(l.text);
      // Text that passes has only codes 32 to 122, so no character can be mistaken for an end
      // mark. The line "HI" followed by an empty one becomes 72 73 0 0, and the page then closes
      // with 255.
      for (char c : l.text) out.bytes.push_back(uint8_t(c));
      out.bytes.push_back(kEndOfLine);
    }
    out.bytes.push_back(kEndOfPage);
    out.pages.push_back(std::move(lines));
  }
  out.bytes.push_back(kEndOfText);
  // The end marks use up capacity too: 18 pages of 8 lines with 20 characters each take 2880 + 144
  // + 18 + 1 = 3043 bytes.
  if (out.bytes.size() > capacity) {
    problems->push_back(std::string(folder::kText) + ": the text takes " + Str(out.bytes.size()) +
                        " bytes (every character, one more for each line and page, one for the "
                        "end), " +
                        Str(out.bytes.size() - capacity) + " more than the " + Str(capacity) +
                        " the programs hold: shorten it");
  }
  if (problems->size() != before) return std::nullopt;
  return out;
}

}  // namespace builder
