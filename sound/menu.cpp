#include "sound/menu.h"

#include "platform/hw.h"
#include "sound/gus.h"

namespace {

// The menu's texts are fixed, byte for byte, as the program has always printed them: the
// spacing, the capitals and the order of each "\r" and "\n" stay as they are.
constexpr char kBanner[] = "Nemlo Player V0.21\r\n\r\n$";
constexpr char kCardPrompt[] =
    "Select Sound Card.\n\r   1. Gravis Ultrasound\n\r   2. No Sound         \n\r$";
constexpr char kPortPrompt[] =
    "\r\nSelect Gus PORT. \r\n   1. Port 210h \n\r   2. Port 220h \n\r   3. Port 230h \n\r"
    "   4. Port 240h \n\r   5. Port 250h \n\r   6. Port 260h \n\r   7. Port 270h \n\r$";
constexpr char kIrqPrompt[] =
    "\r\nSelect Gus IRQ.\r\n   1. IRQ 2\n\r   2. IRQ 3\n\r   3. IRQ 5\n\r   4. IRQ 7\n\r"
    "   5. IRQ 11\n\r   6. IRQ 12\n\r   7. IRQ 15\n\r$";
constexpr uint16_t kIrqChoices[7] = {2, 3, 5, 7, 11, 12, 15};

// Waits for a digit from 1 to last; every other key is ignored.
uint8_t WaitDigit(uint8_t last) {
  for (;;) {
    const uint8_t key = hw::BiosWaitKey();
    if (key >= '1' && key <= '0' + last) return uint8_t(key - '0');
  }
}

}  // namespace

void SoundMenu() {
  hw::DosPrint(kBanner);
  hw::DosPrint(kCardPrompt);
  if (WaitDigit(2) == 2) {
    Driver.SoundEnabled = 0;
    return;
  }
  Driver.SoundEnabled = 1;
  hw::DosPrint(kPortPrompt);
  Driver.GusPort = uint16_t(0x200 + 0x10 * WaitDigit(7));
  hw::DosPrint(kIrqPrompt);
  Driver.GusIrq = kIrqChoices[WaitDigit(7) - 1];
}
