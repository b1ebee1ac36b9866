// Buffers taken from DOS in paragraphs, reached through far pointers.
#pragma once

#include <stdint.h>

#include "platform/hw.h"

// False when DOS has no block that large.
bool AllocateParagraphs(uint16_t paragraphs, hw::FarPtr* block);
void FreeParagraphs(hw::FarPtr block);
// For the buffers that the start-up memory check has made room for: a refusal means the machine
// is not what the check saw, and the show leaves through the restore entry rather than write
// through a null pointer.
hw::FarPtr AllocateOrLeave(uint16_t paragraphs);
