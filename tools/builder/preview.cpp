#include "tools/builder/preview.h"

#include <cstdio>
#include <string_view>

#include "services/shared_constants.h"
#include "tools/builder/bands.h"
#include "tools/builder/invitation.h"
#include "tools/builder/layout.h"
#include "tools/builder/png.h"

namespace builder {

namespace {

struct Screen {
  Picture pixels{kScreenWidth, kScreenHeight};
  Palette palette{};
};

bool OnScreen(int x, int y) {
  return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight;
}

// The zoom's last frame (the scene's own 16-bit arithmetic) and the unrolled curtain.
Screen ZoomScreen(const ShownContent& s) {
  Screen screen;
  screen.palette = s.zoomPalette;
  const Picture& z = s.zoom;
  if (z.width && z.height) {
    const layout::ZoomFrame last = layout::LastZoomFrame(z.width, z.height);
    const uint32_t sx = uint32_t(z.width) * 256 / uint32_t(last.width);
    const uint32_t sy = uint32_t(z.height) * 256 / uint32_t(last.height);
    for (int r = 0; r < last.height; ++r) {
      for (int c = 0; c < last.width; ++c) {
        const int x = last.x + c, y = last.y + r;
        if (OnScreen(x, y)) {
          screen.pixels.at(x, y) = z.at(std::min<int>((c * sx) >> 8, z.width - 1),
                                        std::min<int>((r * sy) >> 8, z.height - 1));
        }
      }
    }
  }
  for (int y = 0; y < s.curtain.height && curtain::kRow + y < kScreenHeight; ++y) {
    for (int x = 0; x < s.curtain.width && x < kScreenWidth; ++x) {
      screen.pixels.at(x, curtain::kRow + y) = s.curtain.at(x, y);
    }
  }
  return screen;
}

void BlitTransparent(Picture& screen, const Picture& p, int x0, int y0) {
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      if (p.at(x, y) && x0 + x < screen.width && y0 + y < screen.height) {
        screen.at(x0 + x, y0 + y) = p.at(x, y);
      }
    }
  }
}

// The four quarters side by side, the upper two from row upper on, the lower two from row lower.
void BlitQuarters(Picture& screen, const ShownContent& s, int upper, int lower) {
  for (int q = 0; q < 4; ++q) {
    BlitTransparent(screen, s.quarters[q], q % 2 * split::kQuarterWidth, q < 2 ? upper : lower);
  }
}

// The slide's end: the upper half at scan lines 101-200, the lower at 201-300, the reveal
// picture under them.
Screen SplitScreen(const ShownContent& s) {
  Screen screen;
  screen.palette = s.splitPalette;
  BlitQuarters(screen.pixels, s, split::ShownRow(split::kUpperHalfRow), split::ShownRow(0));
  BlitTransparent(screen.pixels, s.reveal, reveal::kX, split::ShownRow(reveal::kY));
  return screen;
}

// A line as the writer draws it: centred, each glyph's opaque pixels from the line's top row,
// nothing from the clip row down.
void DrawLine(Picture& screen, const Font& font, const std::string& line, int y) {
  int x = LineStart(font, line);
  for (char ch : line) {
    const Glyph& g = font[ch - text::kFirstGlyphCode];
    for (int r = 0; r < g.bitmap.height && y + r < text::kClipRow; ++r) {
      for (int c = 0; c < g.bitmap.width; ++c) {
        const uint8_t v = g.bitmap.at(c, r);
        if (v && x + c >= 0 && x + c < kScreenWidth) screen.at(x + c, y + r) = v;
      }
    }
    x += g.width + text::kLetterGap;
  }
}

// The main scene's fixed frame: the bands and the separator lines, the scene window empty.
Screen MainFrame(const ShownContent& s) {
  Screen screen;
  screen.palette = s.mainPalette;
  Picture& p = screen.pixels;
  for (int x = 0; x < kScreenWidth; ++x) {
    p.at(x, mainscene::kTopSeparatorRow) = p.at(x, mainscene::kBottomSeparatorRow) =
        mainscene::kSeparatorColour;
  }
  const Picture top = TopBandOnScreen(s.topBand), bottom = BottomBandOnScreen(s.bottomBand);
  for (int y = 0; y < top.height; ++y) {
    for (int x = 0; x < top.width; ++x) {
      if (const uint8_t v = top.at(x, y)) p.at(x, y) = v;
    }
  }
  for (int y = 0; y < bottom.height; ++y) {
    for (int x = 0; x < bottom.width; ++x) {
      if (const uint8_t v = bottom.at(x, y)) p.at(x, mainscene::kBottomBandRow + y) = v;
    }
  }
  return screen;
}

// A finished page at rest, as the writer shows it in the main scene without stars and bars.
Screen PageScreen(const ShownContent& s, const std::vector<std::string>& page) {
  Screen screen = MainFrame(s);
  int y = text::kPageTopRow;
  for (const std::string& line : page) {
    DrawLine(screen.pixels, s.font, line, y);
    y += text::kLineHeight;
  }
  return screen;
}

// The main scene with its stars, at places and brightnesses of the preview's own, and the first
// page.
Screen MainScreen(const ShownContent& s, const std::vector<std::string>& page) {
  Screen screen = PageScreen(s, page);
  Picture& p = screen.pixels;
  uint32_t seed = 12345;
  for (int i = 0; i < stars::kCount; ++i) {
    seed = seed * 1103515245u + 12345u;
    const int x = (seed >> 8) % stars::kColumns;
    seed = seed * 1103515245u + 12345u;
    const int y = stars::kFirstRow + (seed >> 8) % stars::kRows;
    const int shades = stars::kBrightest - stars::kDarkest + 1;
    if (p.at(x, y) == 0) p.at(x, y) = uint8_t(stars::kDarkest + (seed >> 20) % shades);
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
  screen.pixels = Picture(kScreenWidth, 100);
  int x = 8, y = 6;
  for (int i = 0; i < text::kGlyphCount; ++i) {
    const Glyph& g = s.font[i];
    if (x + g.width > 312) {
      x = 8;
      y += 24;
    }
    for (int r = 0; r < g.bitmap.height && y + r < 100; ++r) {
      for (int c = 0; c < g.bitmap.width && x + c < kScreenWidth; ++c) {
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

bool WritePreviews(const ShownContent& s, const std::vector<std::vector<std::string>>& pages,
                   const std::string& directory, std::string* error) {
  const std::string dir = directory + "/";
  auto write = [&](const std::string& name, const RgbImage& image) {
    if (WritePng(dir + name, image)) return true;
    *error = "cannot write " + dir + name;
    return false;
  };
  Picture quarters(2 * split::kQuarterWidth, 2 * split::kQuarterHeight);
  BlitQuarters(quarters, s, 0, split::kQuarterHeight);
  const std::vector<std::string> first = pages.empty() ? std::vector<std::string>{} : pages[0];
  const Screen screens[4] = {ZoomScreen(s), SplitScreen(s), MainScreen(s, first), EndScreen(s)};
  const Screen font = FontSheet(s);
  const struct {
    const char* name;
    RgbImage image;
  } files[] = {
      {"zoom.png", ToRgb(s.zoom, s.zoomPalette)},
      {"curtain.png", ToRgb(s.curtain, s.zoomPalette)},
      {"quarters.png", ToRgb(quarters, s.splitPalette)},
      {"reveal.png", ToRgb(s.reveal, s.splitPalette)},
      {"top_band.png", ToRgb(TopBandOnScreen(s.topBand), s.mainPalette)},
      {"bottom_band.png", ToRgb(BottomBandOnScreen(s.bottomBand), s.mainPalette)},
      {"end.png", ToRgb(s.endPicture, s.endPalette)},
      {"font.png", ToRgb(font.pixels, font.palette)},
      {"font_large.png", Enlarged(OnMonitor(font.pixels, font.palette), 2)},
      {"screen_zoom.png", OnMonitor(screens[0].pixels, screens[0].palette)},
      {"screen_split.png", OnMonitor(screens[1].pixels, screens[1].palette)},
      {"screen_main.png", OnMonitor(screens[2].pixels, screens[2].palette)},
      {"screen_end.png", OnMonitor(screens[3].pixels, screens[3].palette)},
  };
  for (const auto& f : files) {
    if (!write(f.name, f.image)) return false;
  }
  const RgbImage fontOnMonitor = OnMonitor(font.pixels, font.palette);
  RgbImage sheet(2 * 640 + 12, 2 * 492 + fontOnMonitor.height);
  for (int k = 0; k < 4; ++k) {
    Paste(sheet, OnMonitor(screens[k].pixels, screens[k].palette), (k % 2) * 652, (k / 2) * 492);
  }
  Paste(sheet, fontOnMonitor, 0, 2 * 492);
  if (!write("contact_sheet.png", sheet)) return false;

  // Every page of the writer in true size, the screen as the finished page leaves it (without
  // stars and bars), and all of them on one sheet of the scene window as a monitor shows it.
  constexpr int kColumns = 3, kWindowTop = mainscene::kWindowTop,
                kWindowRows = mainscene::kWindowRows;
  const int rows = (int(pages.size()) + kColumns - 1) / kColumns;
  RgbImage pageSheet(kColumns * 652, rows * (kWindowRows * 6 / 5 + 12));
  for (size_t i = 0; i < pages.size(); ++i) {
    const Screen page = PageScreen(s, pages[i]);
    char name[32];
    std::snprintf(name, sizeof name, "page_%02zu.png", i + 1);
    if (!write(name, ToRgb(page.pixels, page.palette))) return false;
    Paste(pageSheet, OnMonitor(Rows(page.pixels, kWindowTop, kWindowRows), page.palette),
          int(i % kColumns) * 652, int(i / kColumns) * (kWindowRows * 6 / 5 + 12));
  }
  return pages.empty() || write("pages.png", pageSheet);
}

}  // namespace builder
