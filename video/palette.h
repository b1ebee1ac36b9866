// The two palettes, the DAC upload, the one-unit fade steps and the colour ramps.
#pragma once

#include <stdint.h>

#include "services/shared_constants.h"

inline constexpr uint8_t kWhite = 63;         // every component at its brightest
extern uint8_t WorkPalette[kPaletteBytes];    // starts all kWhite
extern uint8_t TargetPalette[kPaletteBytes];  // starts all 0

void UploadPalette(const uint8_t* palette);
// Each returns how many components it changed (0 when the fade is over).
uint16_t StepWorkDown();
uint16_t StepWorkUp();
uint16_t StepTargetDown();
void FadeToBlack();
void FadeInFromBlack();
void SetWorkPalette(uint8_t value);
void BuildGradient(uint16_t first, uint16_t r1, uint16_t g1, uint16_t b1, uint16_t last,
                   uint16_t r2, uint16_t g2, uint16_t b2);
