// The pieces the pictures are made of: the night landscape over Velmora, the party's logo and
// lettering, all drawn in the canvas's square user units.
#pragma once

#include <string>

#include "tools/builder/art/canvas.h"

namespace art {

inline const std::string kSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
inline const std::string kSerifBold = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";

struct NightOptions {
  double horizon = 0.62;                                 // of the height
  double moonX = 0.74, moonY = 0.26, moonRadius = 0.09;  // of the width and height
  int stars = 140;
  bool castle = true;
  double castleX = 0.30;   // centre, of the width
  double castleScale = 1;  // 1: sized for a 320 x 200 picture
  double ripple = 1;       // strength of the waves on the lake
  double glitter = 1;      // how much of the moon's glitter
};

// Sky, stars, moon, mountains, the castle on its hill and the lake that mirrors them.
void DrawNight(Canvas& canvas, const NightOptions& options);

// "VELMORA" in chrome over "PARTY 96", centred on cx with its top at y, `width` units wide.
// Returns the height used.
double DrawLogo(cairo_t* cr, double cx, double y, double width);

// A line of lettering in lilac chrome with a dark outline and a glow.
void DrawLettering(cairo_t* cr, const std::string& font, double size, const std::string& text,
                   double cx, double baseline, double spacing, double glow);

// A four-pointed sparkle.
void DrawSparkle(cairo_t* cr, double x, double y, double size, double alpha);

}  // namespace art
