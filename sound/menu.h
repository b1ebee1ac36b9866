// The sound set-up menu: the user's choice of card, port and IRQ is the only source; it fills in
// the driver's configuration (sound/gus.h).
#pragma once

void SoundMenu();
