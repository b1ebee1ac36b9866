// One axis of a picture scaled to a monitor's shape: each output pixel is the average of the
// source pixels it covers, so pixels stay sharp and only the seams between source pixels that
// fall inside an output pixel are blended. The weights of an output pixel add up to exactly 256:
// an even colour stays even at any size.
#pragma once

#include <cstdint>
#include <vector>

namespace app {

struct ScaleAxis {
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
  int out = 0;
  std::vector<Span> spans;
  std::vector<Tap> taps;

  void Build(int in, int out);
};

}  // namespace app
