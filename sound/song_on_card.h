// The first part of SoundStart: the card reset, the song loaded into it and the card reset again
// for the song's voices, without the interrupt or the timer. False when the song could not be
// loaded. Inline, so that the DOS program keeps it inside SoundStart; tests that run the player's
// steps themselves start with it too.
#pragma once

#include <stdint.h>

#include "platform/hw.h"
#include "services/data_file.h"
#include "services/shared_constants.h"
#include "sound/gus.h"
#include "sound/gus_reset.h"
#include "sound/module.h"
#include "sound/sequencer.h"

// What the program does before the sound system runs, for the programs that run the sound system
// by itself (the tests, the benchmarks, the song tools): the entry's memory shrink, the menu's
// answers (the card at port and irq) and the open data file. The DOS program does these steps in
// its own places and never calls this.
inline void PrepareSound(uint16_t port = 0x240, uint16_t irq = 5) {
  hw::DosResize(hw::ProgramSegmentPrefix().segment, program::kParagraphs);
  Driver.SoundEnabled = 1;
  Driver.GusPort = port;
  Driver.GusIrq = irq;
  hw::DosOpenRead(datafile::kName, &DataFile);
}

inline bool LoadSongOnCard() {
  GusReset();
  if (LoadModule() != 0) return false;
  Driver.ActiveVoices = Module.ChannelCount;
  GusReset();
  Sequencer.InitialSpeed = Speed;
  return true;
}
