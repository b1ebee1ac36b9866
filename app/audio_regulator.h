// Keeps the queue in front of a sound device at its level. The emulated PC runs in bursts of a
// frame (it sleeps until the wall clock catches up with each retrace), so the queue rises and falls
// by about 14 ms; what matters is its low point. Playback starts once the low point's target, a
// burst and a device buffer are queued, and the conversion rate is nudged (at most 0.2 %) so that
// the low point stays at the target although the device's clock and the wall clock drift apart.
#pragma once

#include <algorithm>
#include <cstdint>

namespace app {

class QueueRegulator {
 public:
  static constexpr double kTargetLow = 0.008;  // seconds
  static constexpr double kTooFull = 0.120;    // the clock stood still: start afresh
  static constexpr double kMaxCorrection = 0.002;
  static constexpr double kWindow = 0.25;  // seconds of output between two corrections

  static constexpr double kStall = 0.050;
  static constexpr double kBurst = 0.015;  // a retrace's worth of output, queued at once

  explicit QueueRegulator(double deviceBuffer)
      : buffer_(deviceBuffer), startLevel_(kTargetLow + kBurst + deviceBuffer) {}

  enum class Action { kNone, kPause, kClear };
  // Before more output is queued at wall time now (seconds): level is what the queue still holds
  // for the device, which plays its own buffer besides.
  Action BeforeWrite(double level, bool playing, double now) {
    if (playing && level <= 0) {
      // The device ran dry if it had more time than the queue and its buffer held.
      if (now - lastWrite_ > lastLevel_ + buffer_) ++dry_;
      // After a long stand-still (a key wait) it fills up again before it plays.
      if (now - lastWrite_ > kStall) return Action::kPause;
    }
    if (level > kTooFull) return Action::kClear;
    if (playing) {
      windowLow_ = std::min(windowLow_, level);
      if (windowQueued_ >= kWindow) {
        // A per mille closes a gap of 2 ms in a few seconds, inaudibly.
        correction_ = std::clamp(1.0 - (windowLow_ - kTargetLow) * 0.5, 1.0 - kMaxCorrection,
                                 1.0 + kMaxCorrection);
        windowLow_ = 1e9;
        windowQueued_ = 0;
      }
    }
    return Action::kNone;
  }
  // After seconds of output were queued at now, bringing the level to level: whether playback
  // starts.
  bool AfterWrite(double queued, double level, bool playing, double now) {
    windowQueued_ += queued;
    lastWrite_ = now;
    lastLevel_ = level;
    return !playing && level >= startLevel_;
  }
  double correction() const { return correction_; }
  uint64_t dry() const { return dry_; }

 private:
  double buffer_;
  double startLevel_;
  double lastWrite_ = 0;
  double lastLevel_ = 0;
  double correction_ = 1.0;
  double windowLow_ = 1e9;
  double windowQueued_ = 0;
  uint64_t dry_ = 0;
};

}  // namespace app
