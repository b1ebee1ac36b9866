// One of the GF1's two AdLib-style timers: it counts up from its loaded value in fixed steps
// (80 us for timer 1, 320 us for timer 2), overflows at 256 and reloads by itself. A new count
// takes effect at the next reload.
#pragma once

#include <cstdint>

#include "platform/host/time.h"

namespace host::gf1 {

class Timer {
 public:
  explicit Timer(Time step) : step_(step) {}

  void SetCount(uint8_t count) { count_ = count; }
  uint8_t count() const { return count_; }
  bool running() const { return next_ != kNever; }
  // Starting a running timer changes nothing: it goes on counting.
  void Start(Time now) {
    if (!running()) next_ = now + Period();
  }
  void Stop() { next_ = kNever; }
  // When the counter next overflows; kNever while stopped.
  Time next() const { return next_; }
  // The overflow at next() has happened: reload and count on.
  void Reload() { next_ += Period(); }
  Time Period() const { return Time(256 - count_) * step_; }

 private:
  Time step_;
  uint8_t count_ = 0;
  Time next_ = kNever;
};

}  // namespace host::gf1
