// The two intro scenes: a logo that zooms up with a banner unrolling beneath it, and a split
// picture that slides together, flashes and has a third picture revealed under it.
#pragma once

#include <stdint.h>

#include "platform/hw.h"

struct IntroState {
  uint16_t ZoomScaleX = 128;  // size on screen in 1/128 pixel
  uint16_t ZoomScaleY = 128;
  uint16_t ZoomSpeedX = 0;
  uint16_t ZoomSpeedY = 0;
  int16_t SplitStart = 32000;  // display start of the upper part, 80 bytes a row
  int16_t SplitLine = 400;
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
