// The night over Velmora: a violet and blue sky, the moon, three ranges of mountains, the castle
// on its hill and the lake below, which mirrors all of it with ripples and the moon's glitter.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/builder/art/drawings.h"

namespace art {

namespace {

// A mountain ridge by midpoint displacement: heights at 2^levels + 1 points across the width.
std::vector<double> Ridge(uint32_t seed, int levels, double roughness) {
  // Seven levels give 129 points. The two ends are set first, then each pass fills the midpoints
  // between points already known, halving the step from 128 down to 2.
  const int n = (1 << levels) + 1;
  std::vector<double> h(n, 0.0);
  h[0] = Random01(seed, 0) - 0.5;
  h[n - 1] = Random01(seed, 1) - 0.5;
  double amplitude = 1.0;
  for (int step = n - 1; step > 1; step /= 2) {
    for (int i = step / 2; i < n; i += step) {
      // The factor 977 gives every point its own random index: steps differ by at least 2, so
      // their ranges lie further apart than the 129 points reach.
      h[i] = (h[i - step / 2] + h[i + step / 2]) / 2 +
             (Random01(seed, uint32_t(i + step * 977)) - 0.5) * amplitude;
    }
    amplitude *= roughness;
  }
  return h;
}

// Heights are signed, so top is the level the ridge swings around, not its peak. Subtracting them
// makes positive heights rise, as y grows downwards.
void FillRidge(cairo_t* cr, double w, double base, double top, double height, uint32_t seed,
               const Rgba& upper, const Rgba& lower) {
  const std::vector<double> h = Ridge(seed, 7, 0.55);
  const int n = int(h.size());
  cairo_move_to(cr, 0, base);
  for (int i = 0; i < n; ++i) {
    cairo_line_to(cr, w * i / (n - 1), top - h[i] * height);
  }
  cairo_line_to(cr, w, base);
  cairo_close_path(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, top - height, 0, base);
  cairo_pattern_add_color_stop_rgb(g, 0, upper.r, upper.g, upper.b);
  cairo_pattern_add_color_stop_rgb(g, 1, lower.r, lower.g, lower.b);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

// Offsets are in units of scale around cx, with y up from the ground as negative. Everything
// stands on base, 15 units above the ground and a little under the hill's crest.
void DrawCastle(cairo_t* cr, double cx, double ground, double scale) {
  const Rgba stone = Dac(3, 2, 11);
  // The hill.
  cairo_move_to(cr, cx - 70 * scale, ground + 2);
  cairo_curve_to(cr, cx - 40 * scale, ground - 10 * scale, cx - 25 * scale, ground - 17 * scale, cx,
                 ground - 18 * scale);
  cairo_curve_to(cr, cx + 25 * scale, ground - 17 * scale, cx + 45 * scale, ground - 8 * scale,
                 cx + 80 * scale, ground + 2);
  cairo_close_path(cr);
  SetColour(cr, Dac(4, 3, 13));
  cairo_fill(cr);
  // Towers: x offset, width, height, roof height.
  struct Tower {
    double x, w, h, roof;
  };
  static constexpr Tower kTowers[] = {{-26, 7, 20, 9}, {-17, 11, 13, 0}, {-7, 8, 30, 13},
                                      {1, 13, 18, 0},  {12, 6, 25, 10},  {18, 12, 12, 0},
                                      {29, 5, 17, 7}};
  SetColour(cr, stone);
  const double base = ground - 15 * scale;
  for (const Tower& t : kTowers) {
    const double x = cx + t.x * scale, w = t.w * scale, h = t.h * scale;
    // The wall runs 4 units below base, because the hill falls away to the sides and the outer
    // towers would otherwise hang in the air.
    cairo_rectangle(cr, x, base - h, w, h + 4 * scale);
    if (t.roof > 0) {
      cairo_move_to(cr, x - 1.2 * scale, base - h);
      cairo_line_to(cr, x + w / 2, base - h - t.roof * scale);
      cairo_line_to(cr, x + w + 1.2 * scale, base - h);
      cairo_close_path(cr);
    } else {
      // A roof of 0 means a flat top. The teeth overlap the wall by 0.1 to leave no seam, and none
      // starts within the last half unit: at scale 1 a tower 11 wide gets five, the last at 9.6.
      for (double bx = x; bx < x + w - 0.5; bx += 2.4 * scale) {  // battlements
        cairo_rectangle(cr, bx, base - h - 1.6 * scale, 1.3 * scale, 1.7 * scale);
      }
    }
    cairo_fill(cr);
  }
  // A flag on the highest tower.
  cairo_set_line_width(cr, 0.5 * scale);
  // The pole's place follows from the third tower in the table: its middle is at -7 + 8 / 2 = -3
  // and its roof ends at 30 + 13 = 43. Change that entry and the flag must move too.
  cairo_move_to(cr, cx - 3 * scale, base - 43 * scale);
  cairo_line_to(cr, cx - 3 * scale, base - 48 * scale);
  cairo_stroke(cr);
  cairo_move_to(cr, cx - 3 * scale, base - 48 * scale);
  cairo_line_to(cr, cx + 2 * scale, base - 46.8 * scale);
  cairo_line_to(cr, cx - 3 * scale, base - 45.6 * scale);
  SetColour(cr, Dac(34, 14, 50));
  cairo_fill(cr);
  // Lit windows.
  struct Window {
    double x, y;
  };
  static constexpr Window kWindows[] = {{-23.5, -14}, {-4, -24}, {-4, -17}, {5, -11},
                                        {14, -18},    {22, -7},  {-13, -8}, {30.5, -11}};
  // Window positions are centres measured from base and have to match the towers' table by hand.
  // The glow fades to nothing at its rim, so the disc shows no edge.
  for (const Window& wd : kWindows) {
    const double x = cx + wd.x * scale, y = base + wd.y * scale;
    cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, 3.5 * scale);
    cairo_pattern_add_color_stop_rgba(g, 0, 1.0, 0.85, 0.95, 0.45);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.6, 0.3, 0.9, 0.0);
    cairo_set_source(cr, g);
    cairo_arc(cr, x, y, 3.5 * scale, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    SetColour(cr, Dac(63, 56, 62));
    cairo_rectangle(cr, x - 0.6 * scale, y - 1.1 * scale, 1.2 * scale, 2.2 * scale);
    cairo_fill(cr);
  }
}

}  // namespace

// Expects an empty path, since cairo_save does not set a pending one aside. Each side of the star
// has both control points at one spot near the centre, which pulls it inwards and leaves four thin
// tips.
void DrawSparkle(cairo_t* cr, double x, double y, double size, double alpha) {
  cairo_save(cr);
  cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, size * 0.5);
  cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, alpha);
  cairo_pattern_add_color_stop_rgba(g, 1, 0.7, 0.5, 1, 0);
  cairo_set_source(cr, g);
  cairo_arc(cr, x, y, size * 0.5, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_set_source_rgba(cr, 0.95, 0.9, 1, alpha);
  const double t = size * 0.06;
  cairo_move_to(cr, x - size, y);
  cairo_curve_to(cr, x - t, y - t, x - t, y - t, x, y - size);
  cairo_curve_to(cr, x + t, y - t, x + t, y - t, x + size, y);
  cairo_curve_to(cr, x + t, y + t, x + t, y + t, x, y + size);
  cairo_curve_to(cr, x - t, y + t, x - t, y + t, x - size, y);
  cairo_fill(cr);
  cairo_restore(cr);
}

// The order matters: all that the lake should mirror is drawn first, then the pixels are read back
// and reflected, and the glitter and shore go on top. For 320 x 400 the height is 240 units and
// the default horizon lies at about 148.8, near row 248.
void DrawNight(Canvas& canvas, const NightOptions& o) {
  cairo_t* cr = canvas.cr();
  const double w = canvas.width(), h = canvas.unitsHigh();
  const double horizon = h * o.horizon;

  // Sky.
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, horizon);
  cairo_pattern_add_color_stop_rgb(sky, 0.00, 0.01, 0.01, 0.07);
  cairo_pattern_add_color_stop_rgb(sky, 0.40, 0.06, 0.04, 0.25);
  cairo_pattern_add_color_stop_rgb(sky, 0.78, 0.26, 0.10, 0.50);
  cairo_pattern_add_color_stop_rgb(sky, 1.00, 0.55, 0.26, 0.70);
  cairo_set_source(cr, sky);
  cairo_rectangle(cr, 0, 0, w, horizon);
  cairo_fill(cr);
  cairo_pattern_destroy(sky);

  // Stars: fainter towards the horizon.
  for (int i = 0; i < o.stars; ++i) {
    const double x = Random01(11, i) * w;
    // The product of two random numbers leans towards 0, so stars crowd high in the sky; 0.95
    // keeps them above the horizon and fade above 0.
    const double y = Random01(12, i) * Random01(13, i) * horizon * 0.95;
    const double fade = 1 - y / horizon;
    const double bright = (0.25 + 0.75 * Random01(14, i)) * fade;
    cairo_set_source_rgba(cr, 0.85, 0.8, 1.0, bright);
    // Snapped to whole pixels, as antialiasing would smear a star over its neighbours. A y of 10
    // falls in row 16, which starts at 9.6 units.
    cairo_rectangle(cr, std::floor(x), std::floor(y * kPixelAspect) / kPixelAspect, 1,
                    1 / kPixelAspect);
    cairo_fill(cr);
    // About 7 stars in 100 get a sparkle.
    if (Random01(15, i) > 0.93) DrawSparkle(cr, std::floor(x) + 0.5, y, 4 + 3 * fade, bright);
  }

  // The moon and its halo.
  const double mx = w * o.moonX, my = h * o.moonY, mr = h * o.moonRadius * 2.2;
  // The halo starts at the moon's rim and is painted over the whole canvas; what falls below the
  // horizon is replaced by the lake.
  cairo_pattern_t* halo = cairo_pattern_create_radial(mx, my, mr, mx, my, mr * 4.5);
  cairo_pattern_add_color_stop_rgba(halo, 0, 0.75, 0.6, 1.0, 0.45);
  cairo_pattern_add_color_stop_rgba(halo, 0.35, 0.5, 0.3, 0.9, 0.15);
  cairo_pattern_add_color_stop_rgba(halo, 1, 0.3, 0.1, 0.6, 0.0);
  cairo_set_source(cr, halo);
  cairo_paint(cr);
  cairo_pattern_destroy(halo);
  cairo_pattern_t* disc =
      cairo_pattern_create_radial(mx - mr * 0.3, my - mr * 0.3, mr * 0.1, mx, my, mr);
  cairo_pattern_add_color_stop_rgb(disc, 0, 1.0, 0.98, 1.0);
  cairo_pattern_add_color_stop_rgb(disc, 0.7, 0.88, 0.84, 0.98);
  cairo_pattern_add_color_stop_rgb(disc, 1, 0.72, 0.64, 0.92);
  cairo_set_source(cr, disc);
  cairo_arc(cr, mx, my, mr, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(disc);
  static constexpr double kCraters[][3] = {{-0.35, -0.2, 0.22},
                                           {0.25, 0.3, 0.3},
                                           {0.3, -0.35, 0.14},
                                           {-0.15, 0.45, 0.12},
                                           {-0.5, 0.25, 0.1}};
  // Craters are x, y and radius in moon radii. All stay inside the disc, the furthest reaching
  // about 0.69.
  for (const auto& c : kCraters) {
    cairo_set_source_rgba(cr, 0.55, 0.45, 0.8, 0.28);
    cairo_arc(cr, mx + c[0] * mr, my + c[1] * mr, c[2] * mr, 0, 2 * M_PI);
    cairo_fill(cr);
  }

  // Mountains, far to near, each darker and bluer.
  FillRidge(cr, w, horizon + 1, horizon - h * 0.13, h * 0.22, 21, Dac(26, 12, 42), Dac(36, 20, 52));
  // The base lies one unit under the horizon, so the ridges fully cover row hy, the lowest one the
  // mirror reads.
  FillRidge(cr, w, horizon + 1, horizon - h * 0.07, h * 0.16, 22, Dac(13, 7, 30), Dac(20, 11, 40));
  FillRidge(cr, w, horizon + 1, horizon - h * 0.02, h * 0.09, 23, Dac(6, 4, 19), Dac(9, 6, 26));
  // The scale follows the width, so a canvas 640 wide gets a castle twice the size.
  if (o.castle) DrawCastle(cr, w * o.castleX, horizon, o.castleScale * w / 320.0);

  // The lake: the world above mirrored, rippled, darker and bluer.
  std::vector<uint8_t> rgba = canvas.Rgba8();
  // One buffer is enough: the loop reads rows up to hy and writes those below it, so a reflected
  // pixel is not read again.
  const int W = canvas.width(), H = canvas.height();
  const int hy = int(horizon * kPixelAspect);
  for (int y = hy + 1; y < H; ++y) {
    const double depth = double(y - hy) / (H - hy);
    // The factor squeezes the reflection: 10 rows under the waterline shows 11 rows above it. With
    // the horizon at half the height the lowest rows would ask for rows above the picture, so ry
    // is held at 0.
    const int sy = hy - int((y - hy) * 1.15);
    for (int x = 0; x < W; ++x) {
      // The sideways shift grows from about 0.6 pixels at the horizon to 5.6 at the bottom, times
      // o.ripple, so near waves look larger.
      const double ripple =
          std::sin(y * 1.7 + std::sin(x * 0.045 + y * 0.3) * 2.0) * (0.6 + 5.0 * depth) * o.ripple;
      const int sx = std::clamp(x + int(std::lround(ripple)), 0, W - 1);
      const int ry = std::clamp(sy, 0, hy);
      const uint8_t* s = &rgba[(size_t(ry) * W + sx) * 4];
      uint8_t* d = &rgba[(size_t(y) * W + x) * 4];
      // Brightness falls from 0.62 to 0.32 with depth. Red loses most and blue gains 10, so even
      // black turns into a dark blue.
      const double k = 0.62 - 0.3 * depth;
      d[0] = uint8_t(s[0] * k * 0.85);
      d[1] = uint8_t(s[1] * k * 0.9);
      d[2] = uint8_t(std::min(255.0, s[2] * k + 10));
    }
  }
  // Must come before the glitter and shore, or it would overwrite them.
  canvas.SetRgba8(rgba);

  // The moon's glitter on the water.
  for (int i = 0; i < int(90 * o.glitter); ++i) {
    const double t = Random01(31, i);
    // Squaring t gathers the glints near the horizon: t = 0.5 lands a quarter of the way down.
    // Spread and length grow with t as the water comes nearer.
    const double y = horizon + 1.5 + t * t * (h - horizon - 2);
    const double spread = (2 + 30 * t) * (0.4 + Random01(32, i));
    const double x = mx + (Random01(33, i) - 0.5) * spread * 2;
    const double len = 1.5 + 6 * Random01(34, i) * (0.3 + t);
    cairo_set_source_rgba(cr, 0.95, 0.9, 1.0, 0.35 + 0.5 * (1 - t) * Random01(35, i));
    cairo_rectangle(cr, std::floor(x - len / 2), std::floor(y * kPixelAspect) / kPixelAspect,
                    std::ceil(len), 1 / kPixelAspect);
    cairo_fill(cr);
  }
  // The near shore.
  cairo_move_to(cr, 0, h);
  cairo_line_to(cr, 0, h - h * 0.09);
  cairo_curve_to(cr, w * 0.1, h - h * 0.11, w * 0.2, h - h * 0.04, w * 0.32, h - h * 0.02);
  cairo_line_to(cr, w * 0.32, h);
  cairo_close_path(cr);
  SetColour(cr, Dac(1, 1, 5));
  cairo_fill(cr);
  for (int i = 0; i < 6; ++i) {  // firs on the shore
    const double x = w * (0.015 + 0.045 * i + 0.01 * Random01(41, i));
    // Each fir to the right starts lower by a hundredth of the height, following the falling
    // shore.
    const double top = h - h * (0.2 + 0.1 * Random01(42, i)) + i * h * 0.01;
    const double half = 4 + 2 * Random01(43, i);
    cairo_move_to(cr, x, top);
    for (int k = 1; k <= 4; ++k) {
      // Each tier goes out to its tip and back to half that width at the same height, which cuts
      // the notches between branches.
      cairo_line_to(cr, x + half * k / 4, top + (h - top) * k / 4.5);
      cairo_line_to(cr, x + half * k / 8, top + (h - top) * k / 4.5);
    }
    cairo_line_to(cr, x + 0.5, h);
    cairo_line_to(cr, x - 0.5, h);
    // Runs up the left side, so the tiers count down and the inner point comes first; the outline
    // would cross itself otherwise.
    for (int k = 4; k >= 1; --k) {
      cairo_line_to(cr, x - half * k / 8, top + (h - top) * k / 4.5);
      cairo_line_to(cr, x - half * k / 4, top + (h - top) * k / 4.5);
    }
    cairo_close_path(cr);
    cairo_fill(cr);
  }
}

}  // namespace art
