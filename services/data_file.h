// The composite data file "zorva.dat": one read-only handle shared by every loader. Its blocks
// lie at the fixed offsets of services/shared_constants.h.
#pragma once

#include <stdint.h>

#include "services/shared_constants.h"

extern uint16_t DataFile;

// Moves the data file's read position to an absolute offset.
void SeekDataFile(uint32_t offset);
