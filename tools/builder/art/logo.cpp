// The party's logo and lettering: chrome letters (white sky above a violet horizon line, lilac
// below), a dark outline, a soft violet glow and a few sparkles.
#include <algorithm>
#include <cmath>

#include "tools/builder/art/drawings.h"

namespace art {

namespace {

void ChromeFill(cairo_t* cr, double top, double bottom) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, top, 0, bottom);
  cairo_pattern_add_color_stop_rgb(g, 0.00, 0.80, 0.86, 1.00);
  cairo_pattern_add_color_stop_rgb(g, 0.30, 1.00, 1.00, 1.00);
  cairo_pattern_add_color_stop_rgb(g, 0.52, 0.62, 0.52, 0.95);
  cairo_pattern_add_color_stop_rgb(g, 0.54, 0.22, 0.06, 0.42);
  cairo_pattern_add_color_stop_rgb(g, 0.75, 0.55, 0.25, 0.85);
  cairo_pattern_add_color_stop_rgb(g, 1.00, 0.95, 0.75, 1.00);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
}

}  // namespace

void DrawLettering(cairo_t* cr, const std::string& font, double size, const std::string& text,
                   double cx, double baseline, double spacing, double glow) {
  const double width = TextWidth(cr, font, size, text, spacing);
  cairo_new_path(cr);
  TextPath(cr, font, size, text, cx - width / 2, baseline, spacing);
  if (glow > 0) Glow(cr, Dac(30, 8, 56, 0.35), glow, 5);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  SetColour(cr, Dac(4, 1, 12));
  cairo_set_line_width(cr, std::max(1.2, size * 0.12));
  cairo_stroke_preserve(cr);
  ChromeFill(cr, baseline - size * 0.75, baseline);
  cairo_new_path(cr);
}

double DrawLogo(cairo_t* cr, double cx, double y, double width) {
  const std::string big = "VELMORA";
  // Size the word to the width.
  const double spacing = width * 0.004;
  double size = 100;
  size *= width * 0.96 / TextWidth(cr, kSerifBold, size, big, spacing * size / 100);
  const double capHeight = size * 0.73;
  const double baseline = y + capHeight + size * 0.05;
  const double textWidth = TextWidth(cr, kSerifBold, size, big, spacing);
  const double left = cx - textWidth / 2;

  cairo_save(cr);
  // Glow and outline behind the letters.
  cairo_new_path(cr);
  TextPath(cr, kSerifBold, size, big, left, baseline, spacing);
  Glow(cr, Dac(34, 10, 63, 0.55), size * 0.34, 8);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  SetColour(cr, Dac(2, 0, 8));
  cairo_set_line_width(cr, size * 0.09);
  cairo_stroke_preserve(cr);
  // A drop shadow, then the chrome.
  cairo_save(cr);
  cairo_translate(cr, size * 0.025, size * 0.03);
  SetColour(cr, Dac(10, 2, 22));
  cairo_fill_preserve(cr);
  cairo_restore(cr);
  ChromeFill(cr, baseline - capHeight, baseline);
  // A bright rim inside the top edges: the outline of a copy moved up, clipped to the letters.
  cairo_clip(cr);
  TextPath(cr, kSerifBold, size, big, left, baseline - size * 0.012, spacing);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
  cairo_set_line_width(cr, size * 0.015);
  cairo_stroke(cr);
  cairo_reset_clip(cr);
  cairo_restore(cr);

  // "PARTY 96" under it, between two fading rules.
  const double small = size * 0.36;
  const double smallBase = baseline + small * 1.12;
  const std::string line = "PARTY 96";
  const double smallSpacing = small * 0.32;
  const double smallWidth = TextWidth(cr, kSansBold, small, line, smallSpacing);
  for (int side = -1; side <= 1; side += 2) {
    const double x0 = cx + side * (smallWidth / 2 + small * 0.5);
    const double x1 = cx + side * (textWidth / 2);
    cairo_pattern_t* g = cairo_pattern_create_linear(x0, 0, x1, 0);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.85, 0.7, 1.0, 1.0);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.4, 0.2, 0.9, 0.0);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, std::min(x0, x1), smallBase - small * 0.42, std::fabs(x1 - x0),
                    small * 0.12);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  }
  DrawLettering(cr, kSansBold, small, line, cx, smallBase, smallSpacing, small * 0.5);

  // Sparkles on the chrome.
  DrawSparkle(cr, left + textWidth * 0.035, baseline - capHeight * 0.92, size * 0.16, 0.95);
  DrawSparkle(cr, left + textWidth * 0.83, baseline - capHeight * 0.1, size * 0.11, 0.8);
  return smallBase + small * 0.25 - y;
}

}  // namespace art
