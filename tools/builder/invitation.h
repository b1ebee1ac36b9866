// The writer's text as a person writes it: invitation.txt, one line of the file for each line
// that the writer types, each page opened by a line that starts with '~' (anything before the
// first such line is a note for the reader of the file). What the file shows is what the writer
// types: the separator lines of 34 '-', the empty lines a page starts with and the fixed last
// page are written out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/shared_constants.h"
#include "tools/builder/font.h"

namespace builder {

inline constexpr int kTextPages = 18;
inline constexpr int kFewestPageLines = 7, kMostPageLines = 9;
inline constexpr int kSeparatorLength = 34;
inline constexpr char kLoopLine[] = "Now Looping Writer";
using text::kEndOfLine, text::kEndOfPage, text::kEndOfText;

struct Invitation {
  std::vector<std::vector<std::string>> pages;
  std::vector<uint8_t> bytes;  // each line and its 0, each page and its 255, then 254
};

// The text of invitation.txt, checked: every problem adds a message naming the line or the page
// and what to change. With a font, each line must fit the screen's 320 columns as the writer
// centres it in that font. capacity is the room the programs hold for the text.
std::optional<Invitation> ReadInvitation(const std::string& text, const Font* font, size_t capacity,
                                         std::vector<std::string>* problems);

// The column at which the writer starts a line: centred, counting each glyph's width plus one.
int LineStart(const Font& font, const std::string& line);

}  // namespace builder
