// The sound set-up menu: the user's choice of card, port and IRQ is the only source; nothing is
// detected.
#pragma once

#include <stdint.h>

extern uint8_t SoundEnabled;  // 1 = Gravis Ultrasound, 0 = no sound
extern uint16_t GusPort;
extern uint16_t GusIrq;

void SoundMenu();
