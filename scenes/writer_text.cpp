#include "scenes/writer_text.h"

// In a section of its own, which ZORVA.COM's link puts at the end of the image.
[[gnu::section(".writer_text")]] constinit const uint8_t BuiltInWriterText[kWriterTextBytes] = {
#include "scenes/writer_text_bytes.inc"
};

constinit const uint8_t* WriterText = BuiltInWriterText;
