// A cairo drawing surface for one picture. The show's 320 x 400 mode has pixels 5/3 as wide as
// they are tall, so the canvas's user space is square on screen: x in pixels, y in units of
// 5/3 rows.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace art {

inline constexpr double kPixelAspect = 5.0 / 3.0;

struct Rgba {
  double r = 0, g = 0, b = 0, a = 1;
};

class Canvas {
 public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* cr() { return cr_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Height in user units.
  double unitsHigh() const { return height_ / kPixelAspect; }

  // Pixels as 8-bit RGBA, row by row, after flushing the drawing.
  std::vector<uint8_t> Rgba8();
  // Replaces the pixels from 8-bit RGBA.
  void SetRgba8(const std::vector<uint8_t>& rgba);

 private:
  int width_, height_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

void SetColour(cairo_t* cr, const Rgba& c);
// Colours given in the DAC's 0-63 range.
Rgba Dac(int r, int g, int b, double a = 1);

// Text outlines from a font file of the system's font packages.
void TextPath(cairo_t* cr, const std::string& fontFile, double size, const std::string& text,
              double x, double y, double spacing = 0);
double TextWidth(cairo_t* cr, const std::string& fontFile, double size, const std::string& text,
                 double spacing = 0);

// A gentle glow: the current path stroked wider and fainter, from the outside in.
void Glow(cairo_t* cr, const Rgba& colour, double width, int steps);

// Deterministic noise from integer hashing.
uint32_t Hash(uint32_t x);
double Random01(uint32_t seed, uint32_t i);

}  // namespace art
