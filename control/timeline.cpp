#include "control/timeline.h"

#include "control/shutdown.h"
#include "platform/hw.h"
#include "video/screen.h"

namespace {
constexpr uint16_t kKeyboardData = 0x60;
constexpr uint8_t kEscMake = 0x01;
}  // namespace

// The scenes arrive one by one; until then the show is the cleared planar screen until Esc.
void RunShow() {
  SetPlanarMode();
  for (;;) {
    WaitRetrace();
    if (hw::In8(kKeyboardData) == kEscMake) ShutdownRestore();
  }
}
