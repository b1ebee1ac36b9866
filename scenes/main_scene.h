// The main scene's frame: the scene window cleared, then stars, bars and text drawn into
// DrawPage, the page shown, and the scene's clocks advanced.
#pragma once

#include <stdint.h>

inline constexpr uint16_t kSceneWindowTop = 55;
inline constexpr uint16_t kSceneWindowRows = 290;  // rows 55 to 344

// The bars' turn about the vertical axis in half degrees, 0..719.
extern uint16_t SpinAngle;
// Written by the timeline: the bars' sideways shift (16.16) and a key's request to skip the
// finished page's hold.
extern int32_t BarsShiftX;
extern uint8_t NextPageRequest;

void MainSceneFrame();
