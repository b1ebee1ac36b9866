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

  // How the output arrives: burst, the most queued at once (what playback waits for beyond the
  // low point's target and the device's buffer); ceiling, the level beyond which output is left
  // out.
  // maxCorrection bounds how far the rate may move from the device's: the drift the regulator
  // can follow, and how far a transient may bend the pitch.
  struct Pacing {
    double burst;
    double ceiling;
    double maxCorrection;
  };
  // The native program: a pacing step's output and a little.
  static constexpr Pacing kPacingStep{
      .burst = 0.005, .ceiling = kCeiling, .maxCorrection = kMaxCorrection};

  explicit QueueRegulator(double deviceBuffer, Pacing pacing = kPacingStep)
      : buffer_(deviceBuffer),
        ceiling_(pacing.ceiling),
        maxCorrection_(pacing.maxCorrection),
        startLevel_(kTargetLow + pacing.burst + deviceBuffer) {}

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
      if (level + adding > ceiling_) {
        room_ = std::max(0.0, ceiling_ - level);
        return Action::kDrop;
      }
      windowLow_ = std::min(windowLow_, level);
      if (windowQueued_ >= kWindow) {
        const double error = windowLow_ - kTargetLow;  // seconds
        // No more drift than the rate may follow: a clamped rate would let it wind up.
        const double maxDrift = std::min(kMaxDrift, maxCorrection_);
        drift_ = std::clamp(drift_ - kDrift / kWindow * error, -maxDrift, maxDrift);
        correction_ = std::clamp(1.0 + drift_ - kNow / kWindow * error, 1.0 - maxCorrection_,
                                 1.0 + maxCorrection_);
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
  double ceiling_;
  double maxCorrection_;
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
