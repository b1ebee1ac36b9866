// The two intro scenes: a logo that zooms up with a banner unrolling beneath it, and a split
// picture that slides together, flashes and has a third picture revealed under it.
#pragma once

#include <stdint.h>

#include "platform/hw.h"
#include "services/shared_constants.h"

// The slide starts with the upper part showing memory rows 400 on (80 bytes a row) down to the
// line compare at 400: nothing of the pictures yet.
inline constexpr int16_t kSlideStartAddress = 32000;
inline constexpr int16_t kSlideStartLine = 400;

struct IntroState {
  uint16_t ZoomScaleX = zoom::kStartScale;  // size on screen in 1/128 pixel
  uint16_t ZoomScaleY = zoom::kStartScale;
  uint16_t ZoomSpeedX = 0;
  uint16_t ZoomSpeedY = 0;
  int16_t SplitStart = kSlideStartAddress;  // display start of the upper part
  int16_t SplitLine = kSlideStartLine;
  // The buffers the intro scenes take from DOS; the split scene gives the first two back, the
  // main scene's set-up the last two.
  hw::FarPtr CurtainBuffer = {};
  hw::FarPtr ZoomBuffer = {};
  hw::FarPtr QuarterBuffer = {};
  hw::FarPtr RevealBuffer = {};
};
extern IntroState Intro;

void SetupZoomScene();
void ZoomStep();
void ShowCurtain();
void SetupSplitScene();
void SplitSlideStep();
void ShowReveal();
