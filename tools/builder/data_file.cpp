#include "tools/builder/data_file.h"

#include <algorithm>

#include "tools/builder/layout.h"
#include "tools/builder/main_palette.h"
#include "tools/builder/module_check.h"
#include "tools/builder/pcx.h"

namespace builder {

namespace {

using namespace layout;

std::string Str(size_t v) {
  return std::to_string(v);
}

void Put16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
  out[at] = uint8_t(v);
  out[at + 1] = uint8_t(v >> 8);
}

void PutPalette(std::vector<uint8_t>& out, size_t at, const Palette& palette, int first,
                int count) {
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
  std::copy(picture.pixels.begin(), picture.pixels.end(), out.begin() + at + 4);
}

std::string CheckPalette(const char* block, const Palette& palette, int first, int last) {
  for (int i = first; i <= last; ++i) {
    const uint8_t c[3] = {palette[i].r, palette[i].g, palette[i].b};
    for (int k = 0; k < 3; ++k) {
      if (c[k] > 63) {
        return std::string(block) + " palette: entry " + Str(i) + " has " + "rgb"[k] + " = " +
               Str(c[k]) + ", above 63";
      }
    }
  }
  return "";
}

std::string CheckRaw(const char* block, const Picture& picture, size_t budget) {
  if (picture.pixels.size() != size_t(picture.width) * picture.height) {
    return std::string(block) + ": " + Str(picture.pixels.size()) + " pixels for " +
           Str(picture.width) + " x " + Str(picture.height);
  }
  if (picture.width == 0 || picture.height == 0) {
    return std::string(block) + ": " + Str(picture.width) + " x " + Str(picture.height) +
           " has no pixels";
  }
  if (picture.width >= kLargestWidth) {
    return std::string(block) + ": width " + Str(picture.width) + ", must be below " +
           Str(kLargestWidth);
  }
  if (picture.pixels.size() > budget) {
    return std::string(block) + ": " + Str(picture.width) + " x " + Str(picture.height) + " = " +
           Str(picture.pixels.size()) + " pixels, over its budget of " + Str(budget);
  }
  return "";
}

// Does the picture stay on screen where it is drawn?
std::string CheckPlace(const char* block, const Picture& picture, int x, int y, int bottom) {
  if (x + picture.width > 320 || y + picture.height > bottom) {
    return std::string(block) + ": " + Str(picture.width) + " x " + Str(picture.height) +
           " drawn at column " + Str(x) + ", row " + Str(y) + " passes column 320 or row " +
           Str(bottom);
  }
  return "";
}

// Colours a picture may use: index 0 (transparent or background) and first..last.
std::string CheckColours(const char* block, const Picture& picture, int first, int last) {
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const int c = picture.at(x, y);
      if (c != 0 && (c < first || c > last)) {
        return std::string(block) + ": pixel (" + Str(x) + "," + Str(y) + ") has colour " + Str(c) +
               ", outside its entries " + Str(first) + "-" + Str(last);
      }
    }
  }
  return "";
}

// The zoom's last frame, computed as the scene does in 16 bits: the last of its frames is drawn
// after one enlargement fewer.
std::string CheckZoomFrame(const Picture& picture) {
  const uint16_t scaleX =
      zoom::ScaleAfter(zoom::kFrames - 1, zoom::SpeedX(picture.width, picture.height));
  const int width = zoom::Size(scaleX);
  const int x = int16_t(zoom::Edge(zoom::kCentreX, scaleX));
  if (x < 0 || x + width > 320) {
    return "zoom picture: its last frame is " + Str(width) + " pixels wide from column " +
           std::to_string(x) + ", off the 320 columns (aspect " + Str(picture.width) + ":" +
           Str(picture.height) + ")";
  }
  return "";
}

std::string CheckFont(const Font& font, size_t* recordBytes) {
  size_t total = 0;
  int widest = 0;
  for (int i = 0; i < kGlyphCount; ++i) {
    const Glyph& g = font[i];
    const std::string name =
        "font: glyph " + Str(kFirstGlyph + i) + " ('" + char(kFirstGlyph + i) + "')";
    const std::array<int, 4> counts = PlaneCounts(g);
    for (int p = 0; p < 4; ++p) {
      if (counts[p] == 0) {
        return name + " is " + Str(g.bitmap.width) + " columns wide: plane " + Str(p) +
               " gets a count of 0 (every plane needs at least 1 byte per row, so at least 4 "
               "columns)";
      }
    }
    if (g.bitmap.height == 0 || g.bitmap.height > kLinePitch) {
      return name + " has " + Str(g.bitmap.height) + " rows; 1 to " + Str(kLinePitch) +
             " fit the line pitch";
    }
    std::string colours =
        CheckColours(name.c_str(), g.bitmap, kFirstLetterColour, kLastLetterColour);
    if (!colours.empty()) return colours;
    widest = std::max<int>(widest, g.width);
    total += GlyphRecord(g).size();
  }
  if (kLongestLine * (widest + 1) > 320) {
    return "font: the widest glyph advances " + Str(widest) + " pixels; " + Str(kLongestLine) +
           " of them with their gaps take " + Str(kLongestLine * (widest + 1)) +
           " columns, more than 320";
  }
  if (total > kFontRecordBytes) {
    return "font: the 91 glyph records take " + Str(total) + " bytes, more than the " +
           Str(kFontRecordBytes) + " read after the 5 leading bytes";
  }
  *recordBytes = total;
  return "";
}

}  // namespace

BuildResult BuildDataFile(const Content& c) {
  BuildResult result;
  std::string& error = result.error;
  auto failed = [&](std::string message) {
    error = std::move(message);
    return !error.empty();
  };

  const uint32_t s = c.zoomLength ? c.zoomLength : kLargestZoomLength;
  if (s > kLargestZoomLength) {
    error = "zoom picture: length S = " + Str(s) + ", over " + Str(kLargestZoomLength) +
            " (the block is S + 5 bytes before the curtain picture)";
    return result;
  }
  if (s < kPaletteBytes + 4) {
    error = "zoom picture: length S = " + Str(s) + " leaves no room for the picture";
    return result;
  }
  size_t fontBytes = 0;
  if (failed(CheckModule(c.module)) ||
      failed(CheckPalette("zoom picture", c.zoomPalette, 0, 255)) ||
      failed(CheckPalette("quarter pictures", c.quarterPalette, 0, 127)) ||
      failed(CheckPalette("reveal picture", c.revealPalette, 128, 255)) ||
      failed(CheckPalette("bands", c.mainPalette, 0, 255)) ||
      failed(CheckPalette("end picture", c.endPalette, 0, 255)) ||
      failed(CheckRaw("zoom picture", c.zoom, ZoomPixels(s))) || failed(CheckZoomFrame(c.zoom)) ||
      failed(CheckRaw("curtain picture", c.curtain, kCurtainPixels)) ||
      failed(CheckPlace("curtain picture", c.curtain, 0, curtain::kRow, 400)) ||
      failed(CheckRaw("reveal picture", c.reveal, kRevealPixels)) ||
      failed(
          CheckPlace("reveal picture", c.reveal, reveal::kX, split::ShownRow(reveal::kY), 400)) ||
      failed(CheckColours("reveal picture", c.reveal, 128, 255)) ||
      failed(CheckFont(c.font, &fontBytes))) {
    return result;
  }
  static const char* const kQuarterNames[4] = {"quarter picture 1", "quarter picture 2",
                                               "quarter picture 3", "quarter picture 4"};
  for (int q = 0; q < 4; ++q) {
    const Picture& p = c.quarters[q];
    if (failed(CheckRaw(kQuarterNames[q], p, size_t(kQuarterWidth) * kQuarterHeight))) {
      return result;
    }
    if (p.width != kQuarterWidth || p.height != kQuarterHeight) {
      error = std::string(kQuarterNames[q]) + ": " + Str(p.width) + " x " + Str(p.height) +
              ", must be " + Str(kQuarterWidth) + " x " + Str(kQuarterHeight);
      return result;
    }
    if (failed(CheckColours(kQuarterNames[q], p, 1, 127))) return result;
  }
  std::string paletteError;
  const std::optional<Palette> stored = StoredMainPalette(c.mainPalette, &paletteError);
  if (!stored) {
    error = paletteError;
    return result;
  }
  if (c.topBand.height != 200 || c.bottomBand.height != 200 || c.endPicture.height != 400) {
    error = "bands and end picture: 320 x 200, 320 x 200 and 320 x 400, not " +
            Str(c.topBand.height) + ", " + Str(c.bottomBand.height) + " and " +
            Str(c.endPicture.height) + " rows";
    return result;
  }
  const PcxResult top = EncodePcx("top band", c.topBand, *stored, kTopBandBytes);
  if (failed(top.error)) return result;
  const PcxResult bottom = EncodePcx("bottom band", c.bottomBand, *stored, kBottomBandBytes);
  if (failed(bottom.error)) return result;
  const PcxResult end = EncodePcx("end picture", c.endPicture, c.endPalette, kEndPictureBytes);
  if (failed(end.error)) return result;

  std::vector<uint8_t>& out = result.bytes;
  out.assign(kMinimumSize, 0);
  std::copy(c.module.begin(), c.module.end(), out.begin());

  // Reveal picture: 4 unread bytes, the raw picture, the half palette at the block's end.
  PutRaw(out, kRevealPicture + 4, c.reveal);
  PutPalette(out, kRevealPicture + kRevealPictureBytes - kHalfPaletteBytes, c.revealPalette, 128,
             128);

  // Font: 5 unread bytes, the records; the rest of the block is never read.
  size_t at = kFont + 5;
  for (const Glyph& g : c.font) {
    const std::vector<uint8_t> record = GlyphRecord(g);
    std::copy(record.begin(), record.end(), out.begin() + at);
    at += record.size();
  }

  // Quarter pictures: 4 unread bytes, four raw pictures, the palette; entries 128-255 are the
  // reveal picture's, which is what the screen shows after the flash.
  at = kQuarterPictures + 4;
  for (const Picture& p : c.quarters) {
    PutRaw(out, at, p);
    at += 4 + p.pixels.size();
  }
  Palette quarterPalette = c.quarterPalette;
  std::copy(c.revealPalette.begin() + 128, c.revealPalette.end(), quarterPalette.begin() + 128);
  PutPalette(out, kQuarterPictures + kQuarterPicturesBytes, quarterPalette, 0, 256);

  // Zoom picture: S, two unused bytes, one unused byte, the raw picture, zero padding, the
  // palette as the last 768 of the S + 5 bytes.
  Put16(out, kZoomPicture, uint16_t(s));
  PutRaw(out, kZoomPicture + kZoomHeaderBytes + 1, c.zoom);
  PutPalette(out, kZoomPicture + kZoomHeaderBytes + s + 1 - kPaletteBytes, c.zoomPalette, 0, 256);

  // Curtain picture: laid out like the zoom picture's buffer; the block's tail is never read.
  PutRaw(out, kCurtainPicture + kCurtainHeaderBytes + 1, c.curtain);

  std::copy(top.bytes.begin(), top.bytes.end(), out.begin() + kTopBand);
  std::copy(bottom.bytes.begin(), bottom.bytes.end(), out.begin() + kBottomBand);
  std::copy(end.bytes.begin(), end.bytes.end(), out.begin() + kEndPicture);
  auto line = [&](const char* block, size_t used, size_t room) {
    result.report += std::string(block) + ": " + Str(used) + " of " + Str(room) + " bytes\n";
  };
  line("module", c.module.size(), kModuleLimit);
  line("font records", fontBytes, kFontRecordBytes);
  line("zoom pixels", c.zoom.pixels.size(), ZoomPixels(s));
  line("top band run data", EncodePcxRuns(c.topBand).size(), kTopBandBytes - 897);
  line("bottom band run data", EncodePcxRuns(c.bottomBand).size(), kBottomBandBytes - 897);
  line("end picture run data", EncodePcxRuns(c.endPicture).size(), kEndPictureBytes - 897);
  return result;
}

}  // namespace builder
