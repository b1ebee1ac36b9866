/*
 * Takes and returns DOS memory blocks, each known by its segment with offset 0.
 */
#include "services/dos_memory.h"

#include "services/way_out.h"

// When DOS refuses, *block is left as it was.
bool AllocateParagraphs(uint16_t paragraphs, hw::FarPtr* block) {
  uint16_t segment = 0, largest = 0;
  if (!hw::DosAllocate(paragraphs, &segment, &largest)) return false;
  *block = hw::FarPtr(segment, 0);
  return true;
}

void FreeParagraphs(hw::FarPtr block) {
  hw::DosFree(block.segment);
}

hw::FarPtr AllocateOrLeave(uint16_t paragraphs) {
  hw::FarPtr block;
  if (!AllocateParagraphs(paragraphs, &block)) ShutdownRestore();
  return block;
}
