#include "tools/builder/preview.h"

#include <string_view>

#include "services/shared_constants.h"
#include "tools/builder/png.h"

namespace builder {

namespace {

constexpr int kSeparatorColour = 128;

struct Screen {
  Picture pixels{320, 400};
  Palette palette{};
};

// The zoom's last frame (the scene's own 16-bit arithmetic) and the unrolled curtain.
Screen ZoomScreen(const ShownContent& s) {
  Screen screen;
  screen.palette = s.zoomPalette;
  const Picture& z = s.zoom;
  if (z.width && z.height) {
    const uint16_t steps = zoom::kFrames - 1;
    const uint16_t scaleX = zoom::ScaleAfter(steps, zoom::SpeedX(z.width, z.height));
    const uint16_t scaleY = zoom::ScaleAfter(steps, zoom::kSpeedY);
    const int w = zoom::Size(scaleX), h = zoom::Size(scaleY);
    const int x0 = int16_t(zoom::Edge(zoom::kCentreX, scaleX));
    const int y0 = int16_t(zoom::Edge(zoom::kCentreY, scaleY));
    const uint32_t sx = uint32_t(z.width) * 256 / w, sy = uint32_t(z.height) * 256 / h;
    for (int r = 0; r < h; ++r) {
      for (int c = 0; c < w; ++c) {
        const int x = x0 + c, y = y0 + r;
        if (x >= 0 && x < 320 && y >= 0 && y < 400) {
          screen.pixels.at(x, y) = z.at(std::min<int>((c * sx) >> 8, z.width - 1),
                                        std::min<int>((r * sy) >> 8, z.height - 1));
        }
      }
    }
  }
  for (int y = 0; y < s.curtain.height && curtain::kRow + y < 400; ++y) {
    for (int x = 0; x < s.curtain.width && x < 320; ++x) {
      screen.pixels.at(x, curtain::kRow + y) = s.curtain.at(x, y);
    }
  }
  return screen;
}

void BlitTransparent(Picture& screen, const Picture& p, int x0, int y0) {
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      if (p.at(x, y) && x0 + x < 320 && y0 + y < 400) screen.at(x0 + x, y0 + y) = p.at(x, y);
    }
  }
}

// The slide's end: the upper half at scan lines 101-200, the lower at 201-300, the reveal
// picture under them.
Screen SplitScreen(const ShownContent& s) {
  Screen screen;
  screen.palette = s.splitPalette;
  const int upper = split::ShownRow(split::kUpperHalfRow), lower = split::ShownRow(0);
  BlitTransparent(screen.pixels, s.quarters[0], 0, upper);
  BlitTransparent(screen.pixels, s.quarters[1], split::kQuarterWidth, upper);
  BlitTransparent(screen.pixels, s.quarters[2], 0, lower);
  BlitTransparent(screen.pixels, s.quarters[3], split::kQuarterWidth, lower);
  BlitTransparent(screen.pixels, s.reveal, reveal::kX, split::ShownRow(reveal::kY));
  return screen;
}

int LineWidth(const Font& font, std::string_view line) {
  int total = 0;
  for (char c : line) total += font[c - 32].width + 1;
  return total;
}

void DrawLine(Picture& screen, const Font& font, std::string_view line, int y) {
  int x = 160 - LineWidth(font, line) / 2;
  for (char ch : line) {
    const Glyph& g = font[ch - 32];
    for (int r = 0; r < g.bitmap.height && y + r < 345; ++r) {
      for (int c = 0; c < g.bitmap.width; ++c) {
        const uint8_t v = g.bitmap.at(c, r);
        if (v && x + c >= 0 && x + c < 320) screen.at(x + c, y + r) = v;
      }
    }
    x += g.width + 1;
  }
}

// The main scene's fixed frame, a few stars and a page of text in the writer's font.
Screen MainScreen(const ShownContent& s) {
  Screen screen;
  screen.palette = s.mainPalette;
  Picture& p = screen.pixels;
  for (int x = 0; x < 320; ++x) p.at(x, 54) = p.at(x, 346) = kSeparatorColour;
  for (int r = 0; r < 55; ++r) {
    for (int c = 0; c < 320; ++c) {
      if (const uint8_t v = s.topBand.at(c, 69 + r)) p.at(c, r) = v;
    }
  }
  for (int r = 0; r < 50; ++r) {
    for (int c = 0; c < 320; ++c) {
      const int at = 351 * 320 + 4 + r * 320 + c;
      if (const uint8_t v = s.bottomBand.at(c, 100 + r); v && at < 320 * 400) {
        p.pixels[at] = v;
      }
    }
  }
  uint32_t seed = 12345;
  for (int i = 0; i < 100; ++i) {
    seed = seed * 1103515245u + 12345u;
    const int x = (seed >> 8) % 320;
    seed = seed * 1103515245u + 12345u;
    const int y = 55 + (seed >> 8) % 290;
    p.at(x, y) = uint8_t(224 + (seed >> 20) % 32);
  }
  static constexpr std::string_view kPage[] = {
      "----------------------------------",
      "The Velmora Party 96",
      "",
      "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
      "abcdefghijklmnopqrstuvwxyz",
      "0123456789 !\"#$%&'()*+,-./:;<=>?@",
      "[\\]^_` Mixed Case, Music & Demos!",
      "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
      "----------------------------------",
  };
  int y = 100;
  for (std::string_view line : kPage) {
    DrawLine(p, s.font, line, y);
    y += 22;
  }
  return screen;
}

Screen EndScreen(const ShownContent& s) {
  Screen screen;
  screen.palette = s.endPalette;
  screen.pixels = s.endPicture;
  return screen;
}

// Every glyph on the main scene's ground, in code order, over a few rows.
Screen FontSheet(const ShownContent& s) {
  Screen screen;
  screen.palette = s.mainPalette;
  screen.pixels = Picture(320, 100);
  int x = 8, y = 6;
  for (int i = 0; i < kGlyphCount; ++i) {
    const Glyph& g = s.font[i];
    if (x + g.width > 312) {
      x = 8;
      y += 24;
    }
    for (int r = 0; r < g.bitmap.height && y + r < 100; ++r) {
      for (int c = 0; c < g.bitmap.width && x + c < 320; ++c) {
        if (const uint8_t v = g.bitmap.at(c, r)) screen.pixels.at(x + c, y + r) = v;
      }
    }
    x += g.width + 4;
  }
  return screen;
}

// As a 4:3 monitor shows the 400-line mode: each pixel 2 wide, 6 rows for every 5.
RgbImage OnMonitor(const Picture& p, const Palette& palette) {
  RgbImage out(p.width * 2, p.height * 6 / 5);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) out.Set(x, y, palette[p.at(x / 2, y * 5 / 6)]);
  }
  return out;
}

RgbImage Enlarged(const RgbImage& image, int k) {
  RgbImage out(image.width * k, image.height * k);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      for (int c = 0; c < 3; ++c) {
        out.rgb[(size_t(y) * out.width + x) * 3 + c] =
            image.rgb[(size_t(y / k) * image.width + x / k) * 3 + c];
      }
    }
  }
  return out;
}

void Paste(RgbImage& sheet, const RgbImage& image, int x0, int y0) {
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      for (int k = 0; k < 3; ++k) {
        sheet.rgb[(size_t(y0 + y) * sheet.width + x0 + x) * 3 + k] =
            image.rgb[(size_t(y) * image.width + x) * 3 + k];
      }
    }
  }
}

Picture Rows(const Picture& p, int first, int count) {
  Picture out(p.width, uint16_t(count));
  for (int y = 0; y < count; ++y) {
    for (int x = 0; x < p.width; ++x) out.at(x, y) = p.at(x, first + y);
  }
  return out;
}

}  // namespace

bool WritePreviews(const ShownContent& s, const std::string& directory, std::string* error) {
  const std::string dir = directory + "/";
  Picture quarters(320, 200);
  BlitTransparent(quarters, s.quarters[0], 0, 0);
  BlitTransparent(quarters, s.quarters[1], 160, 0);
  BlitTransparent(quarters, s.quarters[2], 0, 100);
  BlitTransparent(quarters, s.quarters[3], 160, 100);
  const Screen screens[4] = {ZoomScreen(s), SplitScreen(s), MainScreen(s), EndScreen(s)};
  const Screen font = FontSheet(s);
  const struct {
    const char* name;
    RgbImage image;
  } files[] = {
      {"zoom.png", ToRgb(s.zoom, s.zoomPalette)},
      {"curtain.png", ToRgb(s.curtain, s.zoomPalette)},
      {"quarters.png", ToRgb(quarters, s.splitPalette)},
      {"reveal.png", ToRgb(s.reveal, s.splitPalette)},
      {"top_band.png", ToRgb(Rows(s.topBand, 69, 55), s.mainPalette)},
      {"bottom_band.png", ToRgb(Rows(s.bottomBand, 100, 50), s.mainPalette)},
      {"end.png", ToRgb(s.endPicture, s.endPalette)},
      {"font.png", ToRgb(font.pixels, font.palette)},
      {"font_large.png", Enlarged(OnMonitor(font.pixels, font.palette), 2)},
      {"screen_zoom.png", OnMonitor(screens[0].pixels, screens[0].palette)},
      {"screen_split.png", OnMonitor(screens[1].pixels, screens[1].palette)},
      {"screen_main.png", OnMonitor(screens[2].pixels, screens[2].palette)},
      {"screen_end.png", OnMonitor(screens[3].pixels, screens[3].palette)},
  };
  for (const auto& f : files) {
    if (!WritePng(dir + f.name, f.image)) {
      *error = "cannot write " + dir + f.name;
      return false;
    }
  }
  const RgbImage fontOnMonitor = OnMonitor(font.pixels, font.palette);
  RgbImage sheet(2 * 640 + 12, 2 * 492 + fontOnMonitor.height);
  for (int k = 0; k < 4; ++k) {
    Paste(sheet, OnMonitor(screens[k].pixels, screens[k].palette), (k % 2) * 652, (k / 2) * 492);
  }
  Paste(sheet, fontOnMonitor, 0, 2 * 492);
  if (!WritePng(dir + "contact_sheet.png", sheet)) {
    *error = "cannot write " + dir + "contact_sheet.png";
    return false;
  }
  return true;
}

}  // namespace builder
