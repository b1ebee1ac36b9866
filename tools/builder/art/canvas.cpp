/*
 * Keeps a picture in a cairo image surface that starts opaque black, and hands its pixels out and
 * takes them back as plain RGBA bytes. Drawing goes through the context in square units, while the
 * byte copies work in real rows, so callers convert with kPixelAspect. The text functions share a
 * cache of font faces and one set of font options, so measured and drawn widths agree. The noise
 * depends on its arguments alone, which makes pictures repeatable.
 */
#include "tools/builder/art/canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace art {

Canvas::Canvas(int width, int height) : width_(width), height_(height) {
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cr_ = cairo_create(surface_);
  cairo_set_source_rgb(cr_, 0, 0, 0);
  cairo_paint(cr_);
  // Set after the black ground is painted; from here 400 rows measure 240 units.
  cairo_scale(cr_, 1.0, kPixelAspect);
}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

std::vector<uint8_t> Canvas::Rgba8() {
  cairo_surface_flush(surface_);
  const uint8_t* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  std::vector<uint8_t> out(size_t(width_) * height_ * 4);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      uint32_t v;
      // ARGB32 is a native-endian word with alpha on top, so shifts work on either byte order:
      // 0xFF102030 gives 16, 32, 48.
      std::memcpy(&v, data + y * stride + 4 * x, 4);
      uint8_t* o = &out[(size_t(y) * width_ + x) * 4];
      o[0] = uint8_t(v >> 16);
      o[1] = uint8_t(v >> 8);
      o[2] = uint8_t(v);
      o[3] = 255;  // drawn over an opaque black ground
    }
  }
  return out;
}

// Needs width * height * 4 bytes. The alpha given is ignored and 255 stored, so premultiplied and
// plain colour are the same.
void Canvas::SetRgba8(const std::vector<uint8_t>& rgba) {
  cairo_surface_flush(surface_);
  uint8_t* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const uint8_t* i = &rgba[(size_t(y) * width_ + x) * 4];
      const uint32_t v = 0xFF000000u | uint32_t(i[0]) << 16 | uint32_t(i[1]) << 8 | i[2];
      std::memcpy(data + y * stride + 4 * x, &v, 4);
    }
  }
  // Cairo must be told that its pixels changed behind its back before it draws again.
  cairo_surface_mark_dirty(surface_);
}

void SetColour(cairo_t* cr, const Rgba& c) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

Rgba Dac(int r, int g, int b, double a) {
  return {r / 63.0, g / 63.0, b / 63.0, a};
}

namespace {

// Loads each file once and keeps the face until the process ends, since cairo goes on using the
// FT_Face. A font that won't open ends the program.
cairo_font_face_t* Face(const std::string& file) {
  static FT_Library library = [] {
    FT_Library l;
    FT_Init_FreeType(&l);
    return l;
  }();
  static std::map<std::string, cairo_font_face_t*> faces;
  auto it = faces.find(file);
  if (it != faces.end()) return it->second;
  FT_Face face;
  if (FT_New_Face(library, file.c_str(), 0, &face) != 0) {
    std::fprintf(stderr, "cannot open font %s\n", file.c_str());
    std::exit(1);
  }
  cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(face, 0);
  faces[file] = cf;
  return cf;
}

void SetFont(cairo_t* cr, const std::string& file, double size) {
  cairo_set_font_face(cr, Face(file));
  cairo_set_font_size(cr, size);
  cairo_font_options_t* options = cairo_font_options_create();
  // Without hinting, advances grow in proportion to the size; DrawLogo relies on this when it
  // measures at size 100 and scales.
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

}  // namespace

double TextWidth(cairo_t* cr, const std::string& fontFile, double size, const std::string& text,
                 double spacing) {
  SetFont(cr, fontFile, size);
  double total = 0;
  // Measures byte by byte, as TextPath draws, so text must be ASCII. Spacing goes between letters:
  // three letters get two gaps.
  for (size_t i = 0; i < text.size(); ++i) {
    cairo_text_extents_t e;
    const char s[2] = {text[i], 0};
    cairo_text_extents(cr, s, &e);
    total += e.x_advance + (i + 1 < text.size() ? spacing : 0);
  }
  return total;
}

// Adds to the current path without clearing it, so callers start with cairo_new_path.
void TextPath(cairo_t* cr, const std::string& fontFile, double size, const std::string& text,
              double x, double y, double spacing) {
  SetFont(cr, fontFile, size);
  for (char ch : text) {
    const char s[2] = {ch, 0};
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, s);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s, &e);
    x += e.x_advance + spacing;
  }
}

void Glow(cairo_t* cr, const Rgba& colour, double width, int steps) {
  cairo_save(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // The strokes overlap most near the outline. With alpha 0.35 and 5 steps each has 0.091, adding
  // up to about 0.38 there. The path stays for the caller.
  for (int i = steps; i >= 1; --i) {
    Rgba c = colour;
    c.a = colour.a / steps * 1.3;
    SetColour(cr, c);
    cairo_set_line_width(cr, width * i / steps);
    cairo_stroke_preserve(cr);
  }
  cairo_restore(cr);
}

uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return x;
}

double Random01(uint32_t seed, uint32_t i) {
  // Dividing by 2^32 keeps the result at or above 0 and below 1.
  return Hash(seed * 0x9E3779B9u ^ Hash(i)) / 4294967296.0;
}

}  // namespace art
