// BIOS services (INT 10h, INT 16h) of the hardware layer.
#include "platform/dos/services.h"
#include "platform/hw.h"

namespace hw {

void BiosSetVideoMode(uint8_t mode) {
  dos::Registers r{.ax = mode};
  dos::Interrupt<0x10>(r);
}

uint8_t BiosWaitKey() {
  dos::Registers r{.ax = 0x0000};
  dos::Interrupt<0x16>(r);
  return uint8_t(r.ax);
}

}  // namespace hw
