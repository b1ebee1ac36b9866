#include "app/frame_grid.h"

namespace app {

uint64_t FrameGrid::FramesBefore(host::Time t) {
  uint64_t n = host::PeriodsIn(t, kFrameDots, kDotClock);
  // PeriodsIn floors; the frames before t are 0 .. n, except frame n when it falls on t itself.
  while (FrameTime(n) >= t && n > 0) --n;
  return FrameTime(n) < t ? n + 1 : 0;
}

uint64_t FrameGrid::Arrive(host::Time time) {
  const uint64_t due = FramesBefore(time);
  const uint64_t owed = due > done_ ? due - done_ : 0;
  done_ += owed;
  return owed;
}

uint64_t FrameGrid::Finish(host::Time time) {
  const uint64_t due = FramesBefore(time + 1);  // frames k with FrameTime(k) <= time
  const uint64_t owed = due > done_ ? due - done_ : 0;
  done_ += owed;
  return owed;
}

}  // namespace app
