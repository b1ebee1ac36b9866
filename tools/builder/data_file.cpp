/*
 * Checks a Content against the limits of the data file's fixed layout, then writes each part at
 * its block's offset. The Check functions return an empty string when all is well and otherwise a
 * message with the file name and the numbers, and BuildDataFile gathers these so that faults in
 * several files show up together. The Put functions and copies do no bounds checking of their own
 * and rely on that first pass. Bytes and report stay empty when any problem was recorded.
 */
#include "tools/builder/data_file.h"

#include <algorithm>

#include "tools/builder/content_folder.h"
#include "tools/builder/layout.h"
#include "tools/builder/main_palette.h"
#include "tools/builder/module_check.h"
#include "tools/builder/pcx.h"

namespace builder {

namespace {

using namespace layout;

// Takes an unsigned value, so a number that can be negative has to go through std::to_string
// directly.
std::string Str(size_t v) {
  return std::to_string(v);
}

// Low byte first: 320, which is 0x0140, is written as 0x40, 0x01.
void Put16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
  out[at] = uint8_t(v);
  out[at + 1] = uint8_t(v >> 8);
}

void PutPalette(std::vector<uint8_t>& out, size_t at, const Palette& palette, int first,
                int count) {
  // first selects only where reading starts; the entries are packed from `at` on. With first =
  // 128, entry 128 lands at `at` and entry 129 three bytes later.
  for (int i = 0; i < count; ++i) {
    const Rgb& c = palette[first + i];
    out[at + 3 * i] = c.r;
    out[at + 3 * i + 1] = c.g;
    out[at + 3 * i + 2] = c.b;
  }
}

// Header and pixels of a raw picture at `at`.
void PutRaw(std::vector<uint8_t>& out, size_t at, const Picture& picture) {
  Put16(out, at, picture.width);
  Put16(out, at + 2, picture.height);
  std::copy(picture.pixels.begin(), picture.pixels.end(), out.begin() + at + kRawHeaderBytes);
}

std::string CheckRaw(const char* file, const Picture& picture, size_t budget) {
  const std::string size = Str(picture.width) + " x " + Str(picture.height);
  // Comes first because the later tests, PutRaw and the pixel loops take the pixel count and the
  // dimensions to agree: 100 x 50 must have exactly 5000 pixels.
  if (picture.pixels.size() != size_t(picture.width) * picture.height) {
    return std::string(file) + ": " + Str(picture.pixels.size()) + " pixels for " + size;
  }
  if (picture.width == 0 || picture.height == 0) {
    return std::string(file) + ": " + size + " has no pixels";
  }
  // The limit itself is already too wide.
  if (picture.width >= zoom::kWidestPicture) {
    return std::string(file) + ": width " + Str(picture.width) + ", must be below " +
           Str(zoom::kWidestPicture);
  }
  if (picture.pixels.size() > budget) {
    return std::string(file) + ": " + size + " = " + Str(picture.pixels.size()) +
           " pixels, over its budget of " + Str(budget) + " by " +
           Str(picture.pixels.size() - budget) + ": make it smaller";
  }
  return "";
}

// Does the picture stay on screen where it is drawn?
std::string CheckPlace(const char* file, const Picture& picture, int x, int y, int bottom) {
  // bottom is the first row that may not be drawn on, just as kScreenWidth is the first column
  // past the edge. At column 0 of a 320-column screen a width of 320 passes and 321 does not.
  if (x + picture.width > kScreenWidth || y + picture.height > bottom) {
    return std::string(file) + ": " + Str(picture.width) + " x " + Str(picture.height) +
           " drawn at column " + Str(x) + ", row " + Str(y) + " passes column " +
           Str(kScreenWidth) + " or row " + Str(bottom) + ": at most " + Str(kScreenWidth - x) +
           " x " + Str(bottom - y);
  }
  return "";
}

// Colours a picture may use: index 0 (transparent or background) and first..last.
std::string CheckColours(const std::string& what, const Picture& picture, int first, int last) {
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const int c = picture.at(x, y);
      // Index 0 passes whatever the range. Scanning goes row by row and ends at the first pixel
      // outside, so one message stands for the whole picture.
      if (c != 0 && (c < first || c > last)) {
        return what + ": pixel (" + Str(x) + "," + Str(y) + ") has colour " + Str(c) +
               ", outside its entries " + Str(first) + "-" + Str(last);
      }
    }
  }
  return "";
}

// The zoom's last frame, computed as the scene does in 16 bits.
std::string CheckZoomFrame(const Picture& zoom) {
  const ZoomFrame last = LastZoomFrame(zoom.width, zoom.height);
  // The frame's column is signed: a frame wider than the screen can start left of column 0. That
  // is why the message prints last.x with std::to_string, where Str would turn -3 into a huge
  // number.
  if (last.x < 0 || last.x + last.width > kScreenWidth) {
    return std::string(folder::kZoom) + ": its last frame is " + Str(last.width) +
           " pixels wide from column " + std::to_string(last.x) + ", off the " + Str(kScreenWidth) +
           " columns (aspect " + Str(zoom.width) + ":" + Str(zoom.height) +
           "): make it narrower for its height";
  }
  return "";
}

// Stops at the first glyph that breaks a rule. recordBytes is written only when the whole font
// passes, and the report uses it later.
std::string CheckFont(const Font& font, size_t* recordBytes) {
  size_t total = 0;
  for (int i = 0; i < text::kGlyphCount; ++i) {
    const Glyph& g = font[i];
    const int code = text::kFirstGlyphCode + i;
    const std::string name =
        std::string(folder::kFont) + ": glyph " + Str(code) + " ('" + char(code) + "')";
    // The bitmap's columns are shared out among four planes, so a glyph of 3 columns leaves at
    // least one plane with nothing to draw.
    const std::array<int, 4> counts = PlaneCounts(g);
    for (int p = 0; p < 4; ++p) {
      if (counts[p] == 0) {
        return name + " is " + Str(g.bitmap.width) + " columns wide: plane " + Str(p) +
               " gets a count of 0 (every plane needs at least 1 byte per row, so at least 4 "
               "columns)";
      }
    }
    // A glyph taller than the line pitch would reach into the next line of text.
    if (g.bitmap.height == 0 || g.bitmap.height > text::kLineHeight) {
      return name + " has " + Str(g.bitmap.height) + " rows; 1 to " + Str(text::kLineHeight) +
             " fit the line pitch";
    }
    std::string colours =
        CheckColours(name, g.bitmap, text::kFirstLetterColour, text::kLastLetterColour);
    if (!colours.empty()) return colours;
    // A record's size is taken from the record itself, built only after the glyph's shape and
    // colours have passed.
    total += GlyphRecord(g).size();
  }
  // The limit is on the sum, not on single glyphs, because the records lie directly behind one
  // another: one large glyph is fine if others are small.
  if (total > kFontRecordBytes) {
    return std::string(folder::kFont) + ": the " + Str(text::kGlyphCount) + " glyph records take " +
           Str(total) + " bytes, more than the " + Str(kFontRecordBytes) + " read after the " +
           Str(kFontLeadBytes) + " leading bytes, by " + Str(total - kFontRecordBytes) +
           ": make glyphs smaller";
  }
  *recordBytes = total;
  return "";
}

}  // namespace

// Works in two passes, all checks and PCX encoding first, then the writing. Only the second pass
// touches result.bytes, so a caller never gets a half-filled file.
BuildResult BuildDataFile(const Content& c) {
  BuildResult result;
  std::vector<std::string>& problems = result.problems;
  auto check = [&](std::string message) {
    if (!message.empty()) problems.push_back(std::move(message));
    return message.empty();
  };

  // The zoom block's length S: the largest, so that the picture has the most room.
  const uint32_t s = kLargestZoomLength;
  if (check(CheckRaw(folder::kZoom, c.zoom, ZoomPixels(s)))) check(CheckZoomFrame(c.zoom));
  check(CheckModule(c.module));
  if (check(CheckRaw(folder::kCurtain, c.curtain, kCurtainPixels))) {
    check(CheckPlace(folder::kCurtain, c.curtain, 0, curtain::kRow, kScreenHeight));
  }
  if (check(CheckRaw(folder::kReveal, c.reveal, kRevealPixels)) &&
      check(CheckPlace(folder::kReveal, c.reveal, reveal::kX, kRevealRow, kScreenHeight))) {
    check(CheckColours(folder::kReveal, c.reveal, reveal::kFirstEntry, 255));
  }
  size_t fontBytes = 0;
  check(CheckFont(c.font, &fontBytes));
  for (int q = 0; q < 4; ++q) {
    const Picture& p = c.quarters[q];
    // The size must match exactly, not just stay within a budget: the four pictures are written
    // end to end, so another size would shift those after it.
    if (p.width != split::kQuarterWidth || p.height != split::kQuarterHeight) {
      check(std::string(folder::kQuarters[q]) + ": " + Str(p.width) + " x " + Str(p.height) +
            ", must be " + Str(split::kQuarterWidth) + " x " + Str(split::kQuarterHeight));
    } else if (check(CheckRaw(folder::kQuarters[q], p,
                              size_t(split::kQuarterWidth) * split::kQuarterHeight))) {
      check(CheckColours(folder::kQuarters[q], p, 1, reveal::kFirstEntry - 1));
    }
  }
  std::string paletteError;
  // The main palette is converted once to its stored form, which both bands then carry. On failure
  // there is no palette, and paletteError holds the reason.
  const std::optional<Palette> stored = StoredMainPalette(c.mainPalette, &paletteError);
  check(paletteError);
  // The rows follow the order of encoded[], whose elements are copied to the top band, bottom band
  // and end picture blocks by fixed index below. Keep both in step when changing either.
  const struct {
    const char* file;
    const Picture& picture;
    uint16_t height;
    const Palette* palette;
    size_t bytes;
  } pcx[] = {{folder::kTopBand, c.topBand, mainscene::kBandPictureRows, stored ? &*stored : nullptr,
              kTopBandBytes},
             {folder::kBottomBand, c.bottomBand, mainscene::kBandPictureRows,
              stored ? &*stored : nullptr, kBottomBandBytes},
             {folder::kEnd, c.endPicture, kScreenHeight, &c.endPalette, kEndPictureBytes}};
  std::vector<uint8_t> encoded[3];
  for (int i = 0; i < 3; ++i) {
    if (pcx[i].picture.height != pcx[i].height) {
      check(std::string(pcx[i].file) + ": " + Str(pcx[i].picture.width) + " x " +
            Str(pcx[i].picture.height) + ", must be " + Str(kScreenWidth) + " x " +
            Str(pcx[i].height));
      continue;
    }
    // Without a stored main palette the bands cannot be encoded, and the reason is already
    // recorded. The end picture has its own palette and is still checked.
    if (!pcx[i].palette) continue;
    PcxResult r = EncodePcx(pcx[i].file, pcx[i].picture, *pcx[i].palette, pcx[i].bytes);
    if (check(r.error)) encoded[i] = std::move(r.bytes);
  }
  // Everything below writes at fixed offsets without further tests, so it must not be reached with
  // a part that failed.
  if (!problems.empty()) return result;

  std::vector<uint8_t>& out = result.bytes;
  // Starting from zeros gives lead bytes, padding and unused block tails a defined value, since
  // the writes below skip over them.
  out.assign(kMinimumSize, 0);
  // The module is the first block, at offset 0.
  std::copy(c.module.begin(), c.module.end(), out.begin());

  // Reveal picture: unread bytes, the raw picture, the half palette at the block's end.
  PutRaw(out, kRevealPicture + kRevealLeadBytes, c.reveal);
  // Only entries from reveal::kFirstEntry to 255 are stored, counted back from the block's end so
  // that the picture's size does not move them.
  PutPalette(out, kRevealPicture + kRevealPictureBytes - kHalfPaletteBytes, c.revealPalette,
             reveal::kFirstEntry, 256 - reveal::kFirstEntry);

  // Font: unread bytes, the records; the rest of the block is never read.
  size_t at = kFont + kFontLeadBytes;
  // There is no table of positions: each record starts where the one before it ends, in the order
  // of the character codes. CheckFont has made sure that the sum fits.
  for (const Glyph& g : c.font) {
    const std::vector<uint8_t> record = GlyphRecord(g);
    std::copy(record.begin(), record.end(), out.begin() + at);
    at += record.size();
  }

  // Quarter pictures: unread bytes, four raw pictures, the palette; its upper half is the reveal
  // picture's, which is what the screen shows after the flash.
  at = kQuarterPictures + kQuarterLeadBytes;
  // Each picture takes its header plus its pixels, in the order upper left, upper right, lower
  // left, lower right.
  for (const Picture& p : c.quarters) {
    PutRaw(out, at, p);
    at += kRawHeaderBytes + p.pixels.size();
  }
  // A copy, because the content is const and its own quarter palette stays as it is.
  Palette quarterPalette = c.quarterPalette;
  std::copy(c.revealPalette.begin() + reveal::kFirstEntry, c.revealPalette.end(),
            quarterPalette.begin() + reveal::kFirstEntry);
  PutPalette(out, kQuarterPictures + kQuarterPicturesBytes, quarterPalette, 0, 256);

  // Zoom picture: S, two unused bytes, one unused byte, the raw picture, zero padding, the
  // palette as the last 768 of the S + 5 bytes.
  Put16(out, kZoomPicture, uint16_t(s));
  PutRaw(out, kZoomPicture + kZoomHeaderBytes + kPaddedPictureAt, c.zoom);
  // The header's 4 bytes and the S + 1 bytes behind them make S + 5. The palette therefore starts
  // S + 5 - 768 = S - 763 bytes into the block, wherever the picture ends.
  PutPalette(out, kZoomPicture + kZoomHeaderBytes + s + 1 - kPaletteBytes, c.zoomPalette, 0, 256);

  // Curtain picture: laid out like the zoom picture's buffer; the block's tail is never read.
  PutRaw(out, kCurtainPicture + kCurtainHeaderBytes + kPaddedPictureAt, c.curtain);

  std::copy(encoded[0].begin(), encoded[0].end(), out.begin() + kTopBand);
  std::copy(encoded[1].begin(), encoded[1].end(), out.begin() + kBottomBand);
  std::copy(encoded[2].begin(), encoded[2].end(), out.begin() + kEndPicture);
  // Adds one line per part in the form "file: used of room unit", with an optional word on what
  // was counted.
  auto line = [&](const std::string& file, const char* what, size_t used, size_t room,
                  const char* unit) {
    result.report += file + ": " + what + Str(used) + " of " + Str(room) + " " + unit + "\n";
  };
  line(folder::kSong, "", c.module.size(), kModuleLimit, "bytes");
  line(folder::kFont, "glyph records ", fontBytes, kFontRecordBytes, "bytes");
  line(folder::kZoom, "", c.zoom.pixels.size(), ZoomPixels(s), "pixels");
  line(folder::kCurtain, "", c.curtain.pixels.size(), kCurtainPixels, "pixels");
  line(folder::kReveal, "", c.reveal.pixels.size(), kRevealPixels, "pixels");
  // The picture is encoded again just to count its runs, because encoded[] holds complete PCX
  // data, not the runs alone. The room is likewise only the share of the block that runs may fill.
  line(folder::kTopBand, "run data ", EncodePcxRuns(c.topBand).size(), PcxRunRoom(kTopBandBytes),
       "bytes");
  line(folder::kBottomBand, "run data ", EncodePcxRuns(c.bottomBand).size(),
       PcxRunRoom(kBottomBandBytes), "bytes");
  line(folder::kEnd, "run data ", EncodePcxRuns(c.endPicture).size(), PcxRunRoom(kEndPictureBytes),
       "bytes");
  return result;
}

}  // namespace builder
