// The recording's frames: a constant rate, the VGA's own in its 400-line modes (25,175,000 /
// 359,200 a second), frame k standing for the moment k periods after power-on and showing the
// last picture the monitor got at or before it. The picture changes at each retrace; the grid
// keeps the video's length equal to the run's virtual time, whatever the modes' rates.
#pragma once

#include <cstdint>

#include "platform/host/time.h"

namespace app {

class FrameGrid {
 public:
  static constexpr uint64_t kDotClock = 25175000;
  static constexpr uint64_t kFrameDots = 800 * 449;
  // The rate as a reduced fraction: 125,875 / 1,796 frames a second.
  static constexpr uint64_t kRateNumerator = 125875;
  static constexpr uint64_t kRateDenominator = 1796;

  static host::Time FrameTime(uint64_t k) { return host::ScaledTime(k * kFrameDots, 1, kDotClock); }
  // How many grid frames fall before t (k with FrameTime(k) < t).
  static uint64_t FramesBefore(host::Time t);

  // A picture that arrived at `time`: the number of grid frames still owed to the picture before
  // it. Times must not go backwards.
  uint64_t Arrive(host::Time time);
  // The end of the run at `time`: the frames owed to the last picture, up to and including the
  // frame at `time`.
  uint64_t Finish(host::Time time);
  uint64_t framesDone() const { return done_; }

 private:
  uint64_t done_ = 0;
};

}  // namespace app
