// The invitation that the writer types: pages of lines of character codes 32 to 122, each line
// ended by 0, each page by 255, the whole text by 254.
#pragma once

#include <stdint.h>

extern const uint8_t* const WriterText;
extern const uint16_t WriterTextSize;
