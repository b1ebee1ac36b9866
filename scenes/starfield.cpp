/*
 * Flies a fixed set of stars away from a centre point, faster the farther out they are. InitStars
 * must place them before MoveStars advances them, which sends a star that leaves the window
 * through RespawnStar; DrawStars then plots the result. Every placement draws from one shared
 * seed, so the order of the draws fixes the sequence.
 */
#include "scenes/starfield.h"

#include "video/screen.h"

Star Stars[stars::kCount];
StarSeed RandomSeed = {0, 0};

namespace {

constexpr uint16_t kSpeeds = 40;
constexpr uint8_t kBrightenPeriod = 2;
constexpr int32_t kCentreColumn = 160;
constexpr int32_t kCentreRow = 200;

int16_t Pixel(int32_t fixed) {
  return int16_t(fixed >> 16);
}

// Replaces the pixel part of a 16.16 value and keeps its fraction.
int32_t WithPixel(int32_t fixed, uint16_t pixel) {
  return int32_t((uint32_t(pixel) << 16) | (uint32_t(fixed) & 0xFFFF));
}

// One axis of the flight: the distance from the centre times the star's factor, added with
// 32-bit wrap-around.
int32_t FlyOut(int32_t fixed, int32_t centre, int32_t factor) {
  return int32_t(uint32_t(fixed) + uint32_t((Pixel(fixed) - centre) * factor));
}

}  // namespace

// The seed steps before the value is taken: from {0, 0} it becomes 1, whose high word makes the
// first result 0.
uint16_t StarRandom(uint16_t range) {
  const uint32_t lo = RandomSeed.low;
  const uint32_t hi = RandomSeed.high;
  const uint32_t p = lo * 0x8405;
  const uint32_t newHigh = (1029 * ((p >> 16) + 2056 * lo) + 1028 * hi) & 0xFFFF;
  const uint32_t seed = ((newHigh << 16) | (p & 0xFFFF)) + 1;
  RandomSeed = {uint16_t(seed), uint16_t(seed >> 16)};
  return range == 0 ? 0 : uint16_t(RandomSeed.high % range);
}

void RespawnStar(uint16_t i) {
  Star& s = Stars[i];
  s.x = WithPixel(s.x, StarRandom(stars::kColumns));
  s.y = WithPixel(s.y, uint16_t(StarRandom(stars::kRows) + stars::kFirstRow));
  s.speed = uint8_t(StarRandom(kSpeeds));
  s.colour = stars::kDarkest;
  s.timer = kBrightenPeriod;
}

void InitStars() {
  for (uint16_t i = 0; i < stars::kCount; ++i) RespawnStar(i);
}

void MoveStars() {
  for (uint16_t i = 0; i < stars::kCount; ++i) {
    Star& s = Stars[i];
    // Speeds 0 to 39 give factors 512 to 1760; 100 columns from the centre the slowest star moves
    // 51200/65536, about 0.78 pixel.
    const int32_t factor = (s.speed + 16) * 32;
    s.x = FlyOut(s.x, kCentreColumn, factor);
    // Read unsigned, a negative column is far right as well.
    if (uint16_t(Pixel(s.x)) >= stars::kColumns) {
      RespawnStar(i);
    } else {
      s.y = FlyOut(s.y, kCentreRow, factor);
      const uint16_t row = uint16_t(Pixel(s.y));
      if (row >= stars::kFirstRow + stars::kRows || row < stars::kFirstRow) RespawnStar(i);
    }
    // At the brightest colour the timer just runs on and wraps, without effect, until a respawn
    // resets it.
    if (--s.timer == 0 && s.colour != stars::kBrightest) {
      ++s.colour;
      s.timer = kBrightenPeriod;
    }
  }
}

void DrawStars() {
  for (const Star& s : Stars) PlotPixel(uint16_t(Pixel(s.x)), uint16_t(Pixel(s.y)), s.colour);
}
