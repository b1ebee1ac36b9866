// The main scene's palette: the bottom band's palette with its first entries doubled (capped at
// 63) and three colour ramps laid over it (services/shared_constants.h). The bands are drawn for
// the palette as it ends up on screen; the band block stores the palette that this transformation
// turns into it.
#pragma once

#include <optional>
#include <string>

#include "services/shared_constants.h"
#include "tools/builder/image.h"

namespace builder {

// The colour of the separator lines' entry when the band files do not give it one.
inline constexpr Rgb kSeparatorDefault = {36, 20, 60};

// The ramp builder of the video layer: entries first+1 .. last of a linear ramp (first keeps its
// colour; entries past 255 do not exist).
void BuildGradient(Palette& palette, int first, Rgb from, int last, Rgb to);

// What the main scene makes of a stored palette.
Palette MainScenePalette(const Palette& stored);

// The ramps alone, over black: the starting point for drawing the bands.
Palette MainSceneRamps();

// Is entry i one that a ramp overwrites?
bool IsRampEntry(int i);

// The stored palette that shows as `onScreen`, or a message naming the first entry that no
// stored palette can produce.
std::optional<Palette> StoredMainPalette(const Palette& onScreen, std::string* error);

}  // namespace builder
