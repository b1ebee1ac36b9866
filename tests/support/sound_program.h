// The program's steps before the sound system runs, for tests that call into it directly.
#pragma once

#include "platform/hw.h"
#include "services/data_file.h"
#include "services/shared_constants.h"
#include "sound/gus.h"
#include "sound/gus_reset.h"
#include "sound/gus_timer.h"
#include "sound/module.h"
#include "sound/sequencer.h"
#include "sound/song_on_card.h"

namespace testing_support {

using ::PrepareSound;

// SoundStart without the interrupt: the card reset for the song, the song loaded, the timer's
// count loaded but the timer not started, and the pans set, so that a test can run the player's
// steps itself.
inline bool LoadSongWithoutTimer() {
  PrepareSound();
  if (!LoadSongOnCard()) return false;
  GusSetTimer();
  GusSetPans();
  return true;
}

}  // namespace testing_support
