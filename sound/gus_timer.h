// Timer 2 of the card as the player's clock.
#pragma once

#include <stdint.h>

// The count that timer 2 is loaded with for a tempo. Tempos below 31 (0 included) do not fit
// the 8-bit count; they run the timer at tempo 31, the slowest it can follow.
uint8_t TimerCountForTempo(uint8_t tempo);
// Loads timer 2 from Tempo; the new period starts with the timer's next reload.
void GusSetTimer();
