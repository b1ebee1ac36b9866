// The main scene's frame: the scene window cleared, then stars, bars and text drawn into
// DrawPage, the page shown, and the scene's clocks advanced.
#pragma once

#include <stdint.h>

inline constexpr uint16_t kSceneWindowTop = 55;
inline constexpr uint16_t kSceneWindowRows = 290;  // rows 55 to 344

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
