// The player tick: one per interrupt of the card's timer 2. It plays a row when one is due and
// brings every channel's voice on the card up to date.
#pragma once

#include <stdint.h>

// The card volume for each channel volume 0..63.
extern const uint16_t VolumeTable[64];

void PlayerTick();
