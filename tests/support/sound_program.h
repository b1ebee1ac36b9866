// What the program does before the sound system runs, for tests that call into it directly: the
// entry's memory shrink, the menu's answers and the open data file.
#pragma once

#include "control/datafile.h"
#include "platform/hw.h"
#include "sound/menu.h"

namespace testing_support {

inline void PrepareSound(uint16_t port = 0x240, uint16_t irq = 5) {
  hw::DosResize(hw::ProgramSegmentPrefix().segment, 2600);
  SoundEnabled = 1;
  GusPort = port;
  GusIrq = irq;
  hw::DosOpenRead(datafile::kName, &DataFile);
}

}  // namespace testing_support
