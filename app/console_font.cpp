/*
 * Reads a PSF 1 or PSF 2 header into the same few values (glyph offset, count, bytes and rows per
 * glyph), then copies one glyph into each of the 256 character slots. Unicode is where the two
 * sides meet: Cp437ToUnicode gives the code point of a slot, and a map built from the font's own
 * table gives the glyph for that code point. A font without a table is taken to hold its glyphs in
 * character order already.
 */
#include "app/console_font.h"

#include <algorithm>
#include <map>

namespace app {

namespace {

// Code page 437, 0x00-0x1F and 0x7F-0xFF, as UTF-8.
constexpr const char* kLowHalf = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
constexpr const char* kHighHalf =
    "⌂ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌"
    "█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";

// Decodes one UTF-8 sequence at p (advancing it); 0xFFFD for a broken one.
char32_t NextUtf8(const uint8_t*& p, const uint8_t* end) {
  // The first byte is read unchecked, so callers must make sure that p is before end.
  const uint8_t b = *p++;
  // The lead byte tells how many bytes follow: 0xE2 0x98 0xBA has two, and 0x2, 0x18 and 0x3A join
  // into 0x263A.
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  char32_t c = extra == 3 ? b & 0x07 : extra == 2 ? b & 0x0F : extra == 1 ? b & 0x1F : b;
  if (b >= 0x80 && extra == 0) return 0xFFFD;
  for (; extra > 0; --extra) {
    // The byte that breaks a sequence is not consumed, so a 0xFF or 0xFE marker after a cut-off
    // character still counts in the PSF 2 table.
    if (p >= end || (*p & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (*p++ & 0x3F);
  }
  return c;
}

struct Table {
  char32_t codes[256];
  Table() {
    auto fill = [&](const char* utf8, int first) {
      const auto* p = reinterpret_cast<const uint8_t*>(utf8);
      const uint8_t* end = p + std::char_traits<char>::length(utf8);
      for (int i = first; p < end && i < 256; ++i) codes[i] = NextUtf8(p, end);
    };
    fill(kLowHalf, 0);
    // The space that opens kLowHalf only holds the place of code 0.
    codes[0] = 0;
    for (int i = 0x20; i < 0x7F; ++i) codes[i] = char32_t(i);
    fill(kHighHalf, 0x7F);
  }
};

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  // The top byte is widened before its shift, since 0x80 or more shifted by 24 would not fit an
  // int.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

}  // namespace

char32_t Cp437ToUnicode(uint8_t c) {
  static const Table table;
  return table.codes[c];
}

std::optional<std::vector<uint8_t>> ConvertConsoleFont(const std::vector<uint8_t>& psf,
                                                       std::string* error) {
  size_t glyphs = 0, height = 0, glyphBytes = 0, offset = 0;
  bool hasTable = false, psf2 = false;
  if (psf.size() >= 4 && psf[0] == 0x36 && psf[1] == 0x04) {
    glyphs = (psf[2] & 1) ? 512 : 256;
    hasTable = psf[2] & 6;
    height = glyphBytes = psf[3];
    offset = 4;
  } else if (psf.size() >= 32 && Le32(psf, 0) == 0x864AB572) {
    psf2 = true;
    offset = Le32(psf, 8);
    hasTable = Le32(psf, 12) & 1;
    glyphs = Le32(psf, 16);
    glyphBytes = Le32(psf, 20);
    height = Le32(psf, 24);
    const uint32_t width = Le32(psf, 28);
    if (width > 8 || glyphBytes != height) {
      *error = "the font's glyphs are wider than the VGA's 8 dots";
      return std::nullopt;
    }
  } else {
    *error = "not a PSF console font";
    return std::nullopt;
  }
  // The tests run in this order for a reason: a zero height, which equals glyphBytes here, is
  // caught before the division, and an offset past the end before the subtraction could wrap.
  if (height == 0 || height > 16 || glyphs == 0 || glyphs > 65536 || offset > psf.size() ||
      (psf.size() - offset) / glyphBytes < glyphs) {
    *error = "the font is damaged or its glyphs are not 1 to 16 rows high";
    return std::nullopt;
  }
  const size_t tableAt = offset + glyphs * glyphBytes;
  // Which glyph shows each Unicode character, from the table after the glyphs.
  std::map<char32_t, size_t> glyphOf;
  if (hasTable) {
    size_t g = 0, at = tableAt;
    bool sequence = false;
    while (at < psf.size() && g < glyphs) {
      if (psf2) {
        const uint8_t b = psf[at];
        if (b == 0xFF) {
          ++g, ++at, sequence = false;
        } else if (b == 0xFE) {
          ++at, sequence = true;
        } else {
          const uint8_t* p = psf.data() + at;
          const char32_t c = NextUtf8(p, psf.data() + psf.size());
          at = size_t(p - psf.data());
          // Characters after a 0xFE marker belong to combinations and are skipped up to the next
          // glyph. emplace keeps the first glyph that claims a character.
          if (!sequence) glyphOf.emplace(c, g);
        }
      } else {
        if (at + 1 >= psf.size()) break;
        const uint16_t v = uint16_t(psf[at] | psf[at + 1] << 8);
        at += 2;
        if (v == 0xFFFF) {
          ++g, sequence = false;
        } else if (v == 0xFFFE) {
          sequence = true;
        } else if (!sequence) {
          glyphOf.emplace(char32_t(v), g);
        }
      }
    }
  }
  std::vector<uint8_t> font(kTextFontBytes, 0);
  for (int c = 0; c < 256; ++c) {
    size_t g = size_t(c);
    if (hasTable) {
      const auto it = glyphOf.find(Cp437ToUnicode(uint8_t(c)));
      if (it == glyphOf.end()) continue;  // a character the font cannot show stays blank
      g = it->second;
    } else if (g >= glyphs) {
      continue;
    }
    // Shorter glyphs sit in the middle of the 16-row cell.
    const size_t top = (16 - height) / 2;
    // A 14-row glyph for character 65 has top = 1 and fills bytes 1041 to 1054; the rows around it
    // keep their zeros.
    std::copy_n(psf.begin() + long(offset + g * glyphBytes), height,
                font.begin() + long(c * 16 + top));
  }
  return font;
}

}  // namespace app
