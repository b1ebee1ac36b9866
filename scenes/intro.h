// The two intro scenes: a logo that zooms up with a banner unrolling beneath it, and a split
// picture that slides together, flashes and has a third picture revealed under it.
#pragma once

#include <stdint.h>

#include "platform/hw.h"

extern uint16_t ZoomScaleX;  // size on screen in 1/128 pixel
extern uint16_t ZoomScaleY;
extern uint16_t ZoomSpeedX;
extern uint16_t ZoomSpeedY;
extern int16_t SplitStart;  // display start of the upper part, 80 bytes a row
extern int16_t SplitLine;

// The buffers the intro scenes take from DOS; the main scene's set-up gives the last two back.
extern hw::FarPtr CurtainBuffer;
extern hw::FarPtr ZoomBuffer;
extern hw::FarPtr QuarterBuffer;
extern hw::FarPtr RevealBuffer;

void SetupZoomScene();
void ZoomStep();
void ShowCurtain();
void SetupSplitScene();
void SplitSlideStep();
void ShowReveal();
