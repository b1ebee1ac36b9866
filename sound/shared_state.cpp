/*
 * Defines the player's shared state, starting at row 0 and full volume.
 */
#include "sound/shared_state.h"

volatile SongPositionState SongPosition = {0, 0};
volatile int32_t BarLevels[kChannelLimit] = {};
volatile uint8_t GlobalVolume = kFullGlobalVolume;
