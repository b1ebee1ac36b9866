// Puts the score's lines into a pattern. Lines may share a channel as long as they do not write
// the same field of the same cell: a clash is a mistake in the score and stops the build.
#pragma once

#include <cstdint>

#include "tools/s3m/module.h"
#include "tools/song/score/notation.h"

namespace score {

class PatternBuilder {
 public:
  // The line from row `row` on; notes without an instrument take `instrument`.
  PatternBuilder& Put(int channel, int row, uint8_t instrument, const Line& line);
  // One effect on one cell.
  PatternBuilder& Effect(int channel, int row, char letter, uint8_t info);
  // One volume on one cell.
  PatternBuilder& Volume(int channel, int row, uint8_t volume);

  const s3m::Pattern& pattern() const { return pattern_; }

 private:
  void Merge(int channel, int row, const s3m::Cell& cell);
  s3m::Pattern pattern_;
};

}  // namespace score
