// The main scene's frame: the scene window cleared, then stars, bars and text drawn into
// DrawPage, the page shown, and the scene's clocks advanced.
#pragma once

#include <stdint.h>

#include "services/shared_constants.h"

// The bars slide in from the left over the scene's first frames: from -192.0 by 0.25 a frame
// (16.16), drawn with the shift from before each step, to 0.
inline constexpr uint16_t kBarsSlideInFrames = 768;
inline constexpr int32_t kBarsStartShift = -192 * 65536;
inline constexpr int32_t kBarsShiftStep = 65536 / 4;
static_assert(kBarsStartShift + kBarsSlideInFrames * kBarsShiftStep == 0);

struct MainSceneState {
  // Set by the command-line switches: 1 leaves the 3D bars out, 1 leaves the starfield out.
  uint8_t No3D = 0;
  uint8_t NoStars = 0;
  // The bars' turn about the vertical axis in half degrees, 0..719.
  uint16_t SpinAngle = 0;
  // Written by the timeline: the bars' sideways shift (16.16) and a key's request to skip the
  // finished page's hold.
  int32_t BarsShiftX = 0;
  uint8_t NextPageRequest = 0;
};
extern MainSceneState MainScene;

void MainSceneFrame();
