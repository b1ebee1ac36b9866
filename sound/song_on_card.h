// The first part of SoundStart: the card reset, the song loaded into it and the card reset again
// for the song's voices, without the interrupt or the timer. False when the song could not be
// loaded. Inline, so that the DOS program keeps it inside SoundStart; tests that run the player's
// steps themselves start with it too.
#pragma once

#include "sound/gus.h"
#include "sound/gus_reset.h"
#include "sound/module.h"
#include "sound/sequencer.h"

inline bool LoadSongOnCard() {
  GusReset();
  if (LoadModule() != 0) return false;
  Driver.ActiveVoices = Module.ChannelCount;
  GusReset();
  Sequencer.InitialSpeed = Speed;
  return true;
}
