// The Gravis Ultrasound driver: the only code that talks to the card.
#pragma once

#include <stdint.h>

// Resets the card, loads the song into it and starts the player on the card's timer 2. False
// when the song could not be loaded.
bool SoundStart();
// Gives the card's interrupt back and silences the card.
void SoundStop();
// Pans voices 0 .. ChannelCount - 1 from the module's channel settings.
void GusSetPans();
