// The recorder's viewer when the command line gives no keys: Esc once the writer has typed every
// page of the text once and the last page has begun to leave (held as long as every page before
// it), so that the recording holds the whole invitation, then the fade and the end picture. It
// watches the writer's state between the program's steps, as a person watches the screen, and
// presses the key on the emulated keyboard.
#pragma once

#include "platform/host/device.h"
#include "platform/host/keyboard.h"
#include "platform/host/time.h"

namespace app {

class EscapeAfterText : public host::TimedDevice {
 public:
  static constexpr host::Time kLook = 10 * host::kMillisecond;   // how often it looks
  static constexpr host::Time kHold = 100 * host::kMillisecond;  // Esc down, then up

  explicit EscapeAfterText(host::KeyboardController& keyboard);
  host::Time NextEvent() const override { return next_; }
  void RunUntil(host::Time now) override;
  bool pressed() const { return step_ > 0; }

  // About how long a recording with this script lasts, for its progress bar: the intro, the
  // text's frames and the ending.
  static host::Time ExpectedLength();

 private:
  host::KeyboardController& keyboard_;
  host::Time next_ = kLook;
  int step_ = 0;  // 0 watching, 1 Esc down, 2 done
};

}  // namespace app
