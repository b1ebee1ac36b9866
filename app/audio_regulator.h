// Keeps the queue in front of a sound device at its level. The emulated PC runs in bursts of a
// few milliseconds (it waits for the wall clock every ShowHost::kPaceStep), and the device takes
// a buffer at a time, so the queue rises and falls; what matters is its low point. Playback
// starts once the low point's target, a burst and a device buffer are queued. The conversion
// rate follows the device's clock, which drifts from the wall clock (a crystal's hundredth of a
// per cent; a device that times itself by the sleeps of a loaded machine, a per cent or two):
// each window the low point's error moves the rate in proportion and adds to the drift found so
// far, a controller tuned to settle in a few seconds without overshoot.
#pragma once

#include <algorithm>
#include <cstdint>

namespace app {

class QueueRegulator {
 public:
  static constexpr double kTargetLow = 0.008;  // seconds
  static constexpr double kTooFull = 0.120;    // the clock stood still: start afresh
  // A device that plays slower than the rate can follow (one timed by the sleeps of a loaded
  // machine) would fall ever further behind the picture: what would fill the queue beyond this
  // is left out (kDrop, room()). A device with a clock never gets there.
  static constexpr double kCeiling = 0.020;
  static constexpr double kMaxCorrection = 0.05;
  static constexpr double kMaxDrift = 0.04;
  static constexpr double kWindow = 0.25;  // seconds of output between two corrections
  // Of the error, per window: its share taken out of the rate now, and its share added to the
  // drift (critically damped: the second is the first's square over 4).
  static constexpr double kNow = 0.6;
  static constexpr double kDrift = kNow * kNow / 4;

  static constexpr double kStall = 0.050;
  static constexpr double kBurst = 0.005;  // a pacing step's output and a little, queued at once

  explicit QueueRegulator(double deviceBuffer)
      : buffer_(deviceBuffer), startLevel_(kTargetLow + kBurst + deviceBuffer) {}

  enum class Action { kNone, kPause, kClear, kDrop };
  // Before adding seconds of output are queued at wall time now (seconds): level is what the
  // queue still holds for the device, which plays its own buffer besides.
  Action BeforeWrite(double level, bool playing, double now, double adding) {
    if (playing && level <= 0) {
      // The device ran dry if it had more time than the queue and its buffer held.
      if (now - lastWrite_ > lastLevel_ + buffer_) ++dry_;
      // After a long stand-still (a key wait) it fills up again before it plays.
      if (now - lastWrite_ > kStall) return Action::kPause;
    }
    if (level > kTooFull) return Action::kClear;
    if (playing) {
      if (level + adding > kCeiling) {
        room_ = std::max(0.0, kCeiling - level);
        return Action::kDrop;
      }
      windowLow_ = std::min(windowLow_, level);
      if (windowQueued_ >= kWindow) {
        const double error = windowLow_ - kTargetLow;  // seconds
        drift_ = std::clamp(drift_ - kDrift / kWindow * error, -kMaxDrift, kMaxDrift);
        correction_ = std::clamp(1.0 + drift_ - kNow / kWindow * error, 1.0 - kMaxCorrection,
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
  // After kDrop: the seconds of the output that may still be queued; the rest is left out.
  double room() const { return room_; }
  uint64_t dry() const { return dry_; }

 private:
  double buffer_;
  double startLevel_;
  double lastWrite_ = 0;
  double lastLevel_ = 0;
  double correction_ = 1.0;
  double drift_ = 0;  // of the device's clock from the wall clock, as found so far
  double room_ = 0;
  double windowLow_ = 1e9;
  double windowQueued_ = 0;
  uint64_t dry_ = 0;
};

}  // namespace app
