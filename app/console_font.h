// Console fonts of the Linux console (PSF 1 and 2, as Debian's console-data ships them) turned
// into the VGA's text font: 256 glyphs of 16 rows in code page 437 order, one byte a row, as the
// BIOS loads it into plane 2.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

constexpr size_t kTextFontBytes = 256 * 16;

// The glyphs of an uncompressed PSF file, placed by its Unicode table where it has one (every
// code page 437 character the font can show); nothing, with a message, for a file that is not a
// PSF font of 8-dot glyphs at most 16 rows high.
std::optional<std::vector<uint8_t>> ConvertConsoleFont(const std::vector<uint8_t>& psf,
                                                       std::string* error);

// The Unicode code point of each character of code page 437.
char32_t Cp437ToUnicode(uint8_t c);

// The font built into the program (from console-data's default8x16 at build time).
std::vector<uint8_t> BuiltInTextFont();

}  // namespace app
