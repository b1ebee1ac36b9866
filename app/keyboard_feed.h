// The keyboard itself, between the window and the keyboard controller: it holds the codes of
// keys pressed and released in the window and sends the next one only once the controller's
// output buffer has been read (port 0x60), a millisecond later, as a keyboard waits for the
// controller. So a key that goes down and up between two reads of the port still shows its
// make code first. A code not taken within the patience time goes anyway, over the last one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "platform/host/device.h"
#include "platform/host/keyboard.h"
#include "platform/host/time.h"

namespace app {

class KeyboardFeed : public host::TimedDevice {
 public:
  static constexpr host::Time kGap = host::kMillisecond;
  static constexpr host::Time kPatience = 500 * host::kMillisecond;
  static constexpr size_t kCapacity = 16;  // what the keyboard's own buffer holds

  KeyboardFeed(host::KeyboardController& keyboard, const host::Clock& clock)
      : keyboard_(keyboard), clock_(clock) {}

  // A code from the window; dropped when the buffer is full, as the keyboard does.
  void Push(uint8_t code);
  bool empty() const { return codes_.empty(); }

  host::Time NextEvent() const override;
  void RunUntil(host::Time now) override;

 private:
  host::KeyboardController& keyboard_;
  const host::Clock& clock_;
  std::deque<uint8_t> codes_;
  host::Time lastSent_ = 0;
  bool sentAny_ = false;
};

}  // namespace app
