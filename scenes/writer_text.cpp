#include "scenes/writer_text.h"

namespace {

// In a section of its own, which ZORVA.COM's link puts at the end of the image.
[[gnu::section(".writer_text")]] constinit const uint8_t kText[kWriterTextBytes] = {
#include "scenes/writer_text_bytes.inc"
};

}  // namespace

constinit const uint8_t* WriterText = kText;
