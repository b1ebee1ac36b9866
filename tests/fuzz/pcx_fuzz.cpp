// DecodePcx on a fuzzed PCX file, as the main scene's set-up (a 320 x 200 band from a 32 KB
// buffer) or the end picture (320 x 400 from 38,432 bytes) hands it over, then the blit that
// follows each: a band into a page, the end picture into a whole page.
//
// Input: one byte that chooses the caller (bit 0: end picture) and the length passed (bit 1: the
// bytes of the input instead of the reader's constant), then the file.
#include <cstddef>
#include <cstdint>

#include "fuzz_pc.h"
#include "platform/hw.h"
#include "services/data_file.h"
#include "services/dos_memory.h"
#include "video/pcx.h"
#include "video/planar_blit.h"
#include "video/screen.h"

namespace {

constexpr uint16_t kBandBufferParagraphs = 2048;  // 32 KB
constexpr uint16_t kEndBufferParagraphs = 2402;   // 38,432 bytes

const uint8_t* Input = nullptr;
size_t InputSize = 0;

void DecodeAndBlit() {
  fuzz::StartProgram();
  const bool end = Input[0] & 1;
  const bool lengthOfInput = Input[0] & 2;
  const uint16_t paragraphs = end ? kEndBufferParagraphs : kBandBufferParagraphs;
  const uint32_t room = uint32_t(paragraphs) * 16;
  const uint32_t bytes = InputSize - 1 < room ? uint32_t(InputSize - 1) : room;
  hw::FarPtr buffer;
  if (!AllocateParagraphs(paragraphs, &buffer)) return;
  // As the readers do: the file's bytes at the start of the buffer, whatever was there after.
  for (uint32_t i = 0; i < bytes; ++i) hw::Write8(buffer + i, Input[1 + i]);
  const uint16_t length = lengthOfInput ? uint16_t(bytes)
                          : end         ? datafile::kEndPictureBytes
                                        : datafile::kTopBandBytes;
  hw::FarPtr picture;
  if (!DecodePcx(buffer, length, end ? kFullPictureBytes : kBandPictureBytes, &picture)) return;
  SetPlanarMode();
  if (end) {
    CopyToPlanar(picture, PageBase(Video.DrawPage));
  } else {
    BlitBand(picture, 69 * 320, 55, 0, PageBase(Video.DrawPage));
    BlitBand(picture, 100 * 320, 50, 351 * 80 + 1, PageBase(Video.DrawPage));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  fuzz::BeginInput();
  Input = data;
  InputSize = size;
  fuzz::WriteDataFile(nullptr, 0);
  fuzz::Pc pc({});
  pc.RunOrAbort(&DecodeAndBlit);
  return 0;
}
