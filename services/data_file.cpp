#include "services/data_file.h"

#include "platform/hw.h"

uint16_t DataFile = 0;

void SeekDataFile(uint32_t offset) {
  hw::DosSeek(DataFile, 0, offset);
}
