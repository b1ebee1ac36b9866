/*
 * Positions the one shared handle, and measures the file by seeking to its end.
 */
#include "services/data_file.h"

#include "platform/hw.h"

uint16_t DataFile = 0;

void SeekDataFile(uint32_t offset) {
  hw::DosSeek(DataFile, 0, offset);
}

bool DataFileComplete() {
  const uint32_t size = hw::DosSeek(DataFile, 2, 0);
  SeekDataFile(0);
  return size >= datafile::kMinimumSize;
}
