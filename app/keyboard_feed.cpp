/*
 * NextEvent decides when the oldest code may go, and RunUntil asks it before sending, at most one
 * code a call.
 */
#include "app/keyboard_feed.h"

#include <algorithm>

namespace app {

void KeyboardFeed::Push(uint8_t code) {
  if (codes_.size() < kCapacity) codes_.push_back(code);
}

host::Time KeyboardFeed::NextEvent() const {
  if (codes_.empty()) return host::kNever;
  if (!sentAny_) return clock_.Now();
  if (keyboard_.outputFull()) return lastSent_ + kPatience;
  // After a long idle spell the gap has passed, so the code is due now.
  return std::max(lastSent_ + kGap, clock_.Now());
}

void KeyboardFeed::RunUntil(host::Time now) {
  if (codes_.empty() || NextEvent() > now) return;
  keyboard_.Send(codes_.front());
  codes_.pop_front();
  lastSent_ = now;
  sentAny_ = true;
}

}  // namespace app
