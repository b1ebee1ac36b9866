// The show's eight pictures and their palettes, drawn in code.
#pragma once

#include "tools/builder/content.h"

namespace art {

// Fills every picture and palette of `content`; the module and the font are left as they are.
void DrawPictures(builder::Content& content);

}  // namespace art
