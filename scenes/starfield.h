// The starfield behind the bars: 100 single-pixel stars flying outwards from (160, 200), born
// again at random when they leave the scene window, brightening from dark as they go.
#pragma once

#include <stdint.h>

#include "services/shared_constants.h"

struct Star {
  int32_t x;  // 16.16: the upper half is the pixel column
  int32_t y;  // 16.16: the upper half is the pixel row
  uint8_t speed;
  uint8_t colour;
  uint8_t timer;  // frames to the next brightening step
};

extern Star Stars[stars::kCount];
// Never set from outside: the stars follow the same sequence on every run.
struct StarSeed {
  uint16_t low;
  uint16_t high;
};
extern StarSeed RandomSeed;

// A value in 0..range - 1 (0 when range is 0).
uint16_t StarRandom(uint16_t range);
void RespawnStar(uint16_t i);
void InitStars();
void MoveStars();
void DrawStars();
