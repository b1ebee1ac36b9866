/*
 * Draws the show's pictures with cairo and turns them into indexed pictures that fit the palettes
 * the scenes share. Each scene function draws on its canvases, hands their RGBA pixels to the
 * quantizer, mostly with a list of the palette entries it may use, and stores indices and colours
 * in Content. Pictures shown under one palette are either quantized together or given separate
 * ranges of entries. The scene functions fill different fields of Content, so none needs another
 * to have run first. What the show later stretches, cuts or shifts is laid out here so that it
 * comes out on screen as drawn.
 */
#include "tools/builder/art/pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "services/shared_constants.h"
#include "tools/builder/art/canvas.h"
#include "tools/builder/art/drawings.h"
#include "tools/builder/bands.h"
#include "tools/builder/layout.h"
#include "tools/builder/main_palette.h"
#include "tools/builder/pcx.h"
#include "tools/builder/quantize.h"

namespace art {

namespace {

using builder::Palette;
using builder::Picture;
using builder::Quantize;
using builder::Quantized;
using builder::QuantizeOptions;
using builder::QuantizeTogether;

// The zoom's last frame shows the picture 138 rows high; this width draws 240 columns.
constexpr int kLogoWidth = 240, kLogoHeight = 138;
constexpr uint16_t kZoomWidth = 242, kZoomHeight = 138;
constexpr int kSeparatorColour = mainscene::kSeparatorColour;

// The zoom scales by nearest neighbour; lay the designed picture out so that its last frame
// shows each designed pixel exactly once.
Picture ExpandForZoom(const Picture& designed) {
  const builder::layout::ZoomFrame last = builder::layout::LastZoomFrame(kZoomWidth, kZoomHeight);
  const int w = last.width, h = last.height;
  // Steps in 1/256 of a source pixel, rounded down. For a last frame of 240 x 138 they are 242 *
  // 256 / 240 = 258 and 138 * 256 / 138 = 256.
  const uint32_t sx = uint32_t(kZoomWidth) * 256 / w, sy = uint32_t(kZoomHeight) * 256 / h;
  std::vector<int> column(kZoomWidth, -1), row(kZoomHeight, -1);
  // Works backwards from the frame: its column c samples source column (c * sx) >> 8, so that
  // source column is given designed column c. With a step of 258, column 127 stays at 127, 128
  // moves to 129 and 239 to 240. The min repeats the last designed column should the frame be
  // wider than the design.
  for (int c = 0; c < w; ++c) column[(c * sx) >> 8] = std::min(c, designed.width - 1);
  for (int r = 0; r < h; ++r) row[(r * sy) >> 8] = std::min(r, designed.height - 1);
  // Source columns the last frame skips, 128 and 241 with a step of 258, take their left
  // neighbour's column, so a frame of another size that samples them still finds picture there.
  // Column 0 is set by c = 0, which is why the fill can start at 1.
  for (int i = 1; i < kZoomWidth; ++i) column[i] = column[i] < 0 ? column[i - 1] : column[i];
  for (int i = 1; i < kZoomHeight; ++i) row[i] = row[i] < 0 ? row[i - 1] : row[i];
  Picture out(kZoomWidth, kZoomHeight);
  for (int y = 0; y < kZoomHeight; ++y) {
    for (int x = 0; x < kZoomWidth; ++x) out.at(x, y) = designed.at(column[x], row[y]);
  }
  return out;
}

void ZoomAndCurtain(builder::Content& c) {
  Canvas logo(kLogoWidth, kLogoHeight);
  {
    cairo_t* cr = logo.cr();
    const double h = logo.unitsHigh();
    // A faint moon behind the logo, fading to the black ground at the edges.
    cairo_pattern_t* g = cairo_pattern_create_radial(120, h * 0.48, 0, 120, h * 0.48, h * 0.62);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.35, 0.18, 0.7, 0.55);
    cairo_pattern_add_color_stop_rgba(g, 0.6, 0.15, 0.05, 0.4, 0.25);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    DrawLogo(cr, 120, h * 0.16, 222);
  }
  Canvas curtain(kScreenWidth, 34);
  {
    cairo_t* cr = curtain.cr();
    const double h = curtain.unitsHigh();
    for (int side = -1; side <= 1; side += 2) {
      // The gradient runs outwards from the lettering and ends transparent: x 82 to 10 on the
      // left, 238 to 310 on the right. The rectangles below cover just these spans.
      cairo_pattern_t* g = cairo_pattern_create_linear(160 + side * 78, 0, 160 + side * 150, 0);
      cairo_pattern_add_color_stop_rgba(g, 0, 0.8, 0.6, 1.0, 1.0);
      cairo_pattern_add_color_stop_rgba(g, 1, 0.3, 0.1, 0.7, 0.0);
      cairo_set_source(cr, g);
      cairo_rectangle(cr, side < 0 ? 10 : 238, h * 0.5 - 0.35, 72, 0.7);
      cairo_fill(cr);
      cairo_pattern_destroy(g);
      DrawSparkle(cr, 160 + side * 76, h * 0.5, 3.5, 0.9);
    }
    DrawLettering(cr, kSansBold, 10.5, "INVITATION", 160, h * 0.5 + 3.9, 3.2, 5);
  }
  QuantizeOptions options;
  options.dither = 0.8;
  // Both pictures are on screen under one palette, and only q[0]'s is kept below. Quantized
  // separately, the curtain's indices would point at the wrong colours.
  const std::vector<Quantized> q =
      QuantizeTogether({logo.Rgba8(), curtain.Rgba8()},
                       {{kLogoWidth, kLogoHeight}, {curtain.width(), curtain.height()}}, options);
  c.zoom = ExpandForZoom(q[0].picture);
  c.zoomPalette = q[0].palette;
  c.curtain = q[1].picture;
}

void SplitScene(builder::Content& c) {
  constexpr int kWidth = split::kQuarterWidth, kHeight = split::kQuarterHeight;
  Canvas scene(2 * kWidth, 2 * kHeight);
  DrawNight(scene, NightOptions{});
  QuantizeOptions options;
  // Entries from reveal::kFirstEntry up belong to the reveal picture, which shares the screen's
  // palette with the quarters. Entry 0 stays out of both lists because it serves as background or
  // transparent.
  for (int i = 1; i < reveal::kFirstEntry; ++i) options.entries.push_back(i);
  // The scene is quantized whole and cut afterwards, so the four parts share one palette and their
  // colours meet at the seams.
  const Quantized q = Quantize(scene.Rgba8(), scene.width(), scene.height(), options);
  // k % 2 picks the column and k / 2 the row: k = 2 starts at (0, kHeight), the lower left. This
  // is the order Content::quarters expects.
  for (int k = 0; k < 4; ++k) {
    Picture& part = c.quarters[k];
    part = Picture(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x)
        part.at(x, y) = q.picture.at(x + kWidth * (k % 2), y + kHeight * (k / 2));
    }
  }
  c.quarterPalette = q.palette;

  Canvas welcome(280, 36);
  DrawLettering(welcome.cr(), kSansBold, 13, "WELCOME TO VELMORA", 140,
                welcome.unitsHigh() * 0.5 + 4.8, 2.0, 6);
  QuantizeOptions high;
  // The other half of the palette, so that the lettering and the quarters can be shown at once
  // without changing each other's colours.
  for (int i = reveal::kFirstEntry; i < 256; ++i) high.entries.push_back(i);
  const Quantized r = Quantize(welcome.Rgba8(), welcome.width(), welcome.height(), high);
  c.reveal = r.picture;
  c.revealPalette = r.palette;
}

// The frame of the main scene: a strip of sky with the party's name above the scene window, the
// mountains and the castle below it.
void Bands(builder::Content& c) {
  // The top band's last row is left 0, where the separator line shows.
  Canvas top(kScreenWidth, mainscene::kTopBandRows - 1);
  {
    cairo_t* cr = top.cr();
    const double h = top.unitsHigh();
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.02, 0.02, 0.12);
    cairo_pattern_add_color_stop_rgb(g, 0.75, 0.10, 0.04, 0.28);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.0, 0.0, 0.0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    DrawLettering(cr, kSerifBold, 17, "THE VELMORA PARTY 96", 160, h * 0.5 + 6, 1.2, 7);
    DrawSparkle(cr, 22, h * 0.45, 5, 0.8);
    DrawSparkle(cr, 298, h * 0.45, 5, 0.8);
  }
  Canvas bottom(kScreenWidth, builder::kBottomBandVisibleRows);
  {
    NightOptions night;
    night.horizon = 0.78;
    night.moonX = 2.0;  // off the band
    night.stars = 0;
    night.castleX = 0.5;
    night.castleScale = 0.55;
    night.ripple = 0.5;
    DrawNight(bottom, night);
  }
  QuantizeOptions options;
  // Both bands are stored as run-length data, and dithering would break their even areas into
  // short runs.
  options.dither = 0;
  // The bands may only use what the main scene leaves over: entries from kDoubledEntries up that
  // are neither part of a ramp nor the separator's colour.
  for (int i = mainscene::kDoubledEntries; i < 256; ++i) {
    if (!builder::IsRampEntry(i) && i != kSeparatorColour) options.entries.push_back(i);
  }
  const std::vector<Quantized> q =
      QuantizeTogether({top.Rgba8(), bottom.Rgba8()},
                       {{top.width(), top.height()}, {bottom.width(), bottom.height()}}, options);
  // Starts from the ramps and overwrites only the entries the bands were allowed, so the ramp
  // colours survive. q[0]'s palette serves both bands since they were quantized together. The
  // separator's entry was kept out of the list and gets its own colour last.
  Palette main = builder::MainSceneRamps();
  for (int i : options.entries) main[i] = q[0].palette[i];
  main[kSeparatorColour] = builder::kSeparatorDefault;
  c.mainPalette = main;

  // The bands as the screen shows them, laid into their source pictures as the set-up copies
  // them.
  Picture topOnScreen(kScreenWidth, mainscene::kTopBandRows);
  // Copies one row fewer than topOnScreen has, which keeps its last row at 0 for the separator
  // line.
  for (int y = 0; y < top.height(); ++y) {
    for (int x = 0; x < top.width(); ++x) topOnScreen.at(x, y) = q[0].picture.at(x, y);
  }
  c.topBand = builder::TopBandSource(topOnScreen);
  c.bottomBand = builder::BottomBandSource(q[1].picture);
}

void EndPicture(builder::Content& c) {
  Canvas end(kScreenWidth, kScreenHeight);
  NightOptions night;
  night.horizon = 0.70;
  night.moonX = 0.80;
  night.moonY = 0.47;
  night.moonRadius = 0.06;
  night.stars = 160;
  night.castleX = 0.30;
  night.castleScale = 1.25;
  night.ripple = 0.6;
  DrawNight(end, night);
  cairo_t* cr = end.cr();
  DrawLogo(cr, 160, 16, 250);
  DrawLettering(cr, kSansBold, 13, "SEE YOU THERE !", 160, end.unitsHigh() - 12, 2.5, 6);
  // As many colours as the run data can afford: fewer colours, longer runs.
  const std::vector<uint8_t> rgba = end.Rgba8();
  // The bytes left for run data in the end picture's block, the same figure the data file's report
  // uses as its limit.
  const size_t room = builder::PcxRunRoom(datafile::kEndPictureBytes);
  Quantized q;
  // Tries 255, 247, 239 and so on down to 23 colours and stops at the first count whose runs fit,
  // which is the largest of those tried. Each try quantizes the original RGBA pixels afresh, so no
  // loss builds up from one try to the next.
  for (int colours = 255; colours >= 16; colours -= 8) {
    QuantizeOptions options;
    options.dither = 0;
    for (int i = 1; i <= colours; ++i) options.entries.push_back(i);
    q = Quantize(rgba, end.width(), end.height(), options);
    const size_t runs = builder::EncodePcxRuns(q.picture).size();
    if (runs <= room) {
      std::printf("end picture: %d colours\n", colours);
      break;
    }
  }
  c.endPicture = q.picture;
  c.endPalette = q.palette;
}

}  // namespace

void DrawPictures(builder::Content& content) {
  ZoomAndCurtain(content);
  SplitScene(content);
  Bands(content);
  EndPicture(content);
}

}  // namespace art
