// The card reset: it fixes the number of voices the card mixes and with it the output rate.
#pragma once

#include <stdint.h>

// Output rate in Hz by active voices (entry v - 1 for v voices).
extern const uint16_t RateTable[32];

void GusReset();
