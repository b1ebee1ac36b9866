// One axis of a picture scaled by area: each output pixel is the average of the source pixels it
// covers, weighted by how much of it each covers (in 256ths that add up to 256 exactly). Pixels
// stay sharp; only the seams between source pixels that fall inside an output pixel blend.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace app {

struct AreaAxis {
  // One output pixel: taps [first, first + count) of the tap list.
  struct Span {
    uint32_t first;
    uint32_t count;
  };
  struct Tap {
    uint32_t source;
    uint32_t weight;  // of 256
  };

  int in = 0;
  std::vector<Span> spans;  // one per output pixel
  std::vector<Tap> taps;

  void Build(int in, int out);
};

// Output row y of rows scaled down the axis: rows holds the source rows, count values each, every
// value 256 times its component; out gets the weighted sum of the rows that y covers, rounded to
// bytes. sum has room for count values (for an output row of three source rows or more).
void AreaDownRow(const AreaAxis& down, int y, const uint16_t* rows, size_t count, uint8_t* out,
                 uint32_t* sum);

}  // namespace app
