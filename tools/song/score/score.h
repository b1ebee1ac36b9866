// The composition: the patterns and the order in which they play.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/s3m/module.h"

namespace score {

struct Score {
  std::vector<s3m::Pattern> patterns;
  std::vector<uint8_t> orders;
  uint8_t loopOrder;  // where the end of the song jumps back to
};

Score Compose();

// The three intro patterns (orders 0..2), timed to the show's scene changes.
s3m::Pattern IntroCalm();
s3m::Pattern IntroBuild();
s3m::Pattern IntroDrop();

}  // namespace score
