// The composite data file "zorva.dat": one read-only handle shared by every loader. Its blocks
// lie at the fixed offsets of services/shared_constants.h.
#pragma once

#include <stdint.h>

#include "services/shared_constants.h"

extern uint16_t DataFile;

// Moves the data file's read position to an absolute offset.
void SeekDataFile(uint32_t offset);

// True when the open data file is long enough to hold every block; a shorter one would give a
// black and silent show. Leaves the read position at the start, where the module is read from.
bool DataFileComplete();
