// A program that drives every service of the hardware layer and prints what it sees, one fact a
// line. It is built for both machines: ZORVA.COM's DOS layer under DOSBox and the emulated PC
// must print the same bytes and end with the same exit code. Only facts that both machines
// define the same way are printed (no segment numbers, no free-memory amounts).
//
// Needs "zorva.dat" in the current directory: the fixture file whose byte i is (i * 7 + 3) & 255.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "control/entry.h"
#include "platform/hw.h"
#include "probe_print.h"
#include "services/shared_constants.h"

namespace {

using probe::EndLine;
using probe::Put;
using probe::PutHex;

void Say(const char* label, uint32_t value, int digits) {
  Put(label);
  Put(" ");
  PutHex(value, digits);
  EndLine();
}

void SayYes(const char* label, bool yes) {
  Put(label);
  Put(yes ? " yes" : " NO");
  EndLine();
}

uint8_t Pattern(uint32_t i) {
  return uint8_t(i * 7 + 3);
}

void CommandTail() {
  const hw::FarPtr psp = hw::ProgramSegmentPrefix();
  const uint8_t count = hw::Read8(psp.At(0x80));
  Put("tail");
  for (uint16_t i = 0; i <= count; ++i) {
    Put(" ");
    PutHex(hw::Read8(psp.At(uint16_t(0x81 + i))), 2);
  }
  EndLine();
}

void FarMemory(uint16_t segment) {
  const hw::FarPtr base(segment, 0);
  hw::Write32(base.At(0x10), 0x11223344);
  Say("write32 bytes",
      uint32_t(hw::Read8(base.At(0x10))) << 24 | hw::Read8(base.At(0x11)) << 16 |
          hw::Read8(base.At(0x12)) << 8 | hw::Read8(base.At(0x13)),
      8);
  hw::Write16(base.At(0x21), 0xBEEF);
  hw::Write8(base.At(0x23), 0x5A);
  hw::Write8(base.At(0x24), 0x99);
  Say("read16 odd", hw::Read16(base.At(0x21)), 4);
  Say("read32 odd", hw::Read32(base.At(0x21)), 8);
  // At() wraps inside the segment; operator+ moves on to the next one.
  hw::Write8(base.At(0xFFFF), 0xA5);
  hw::Write8(base.At(0xFFFF).At(1), 0x3C);
  Say("at wraps", hw::Read8(base), 2);
  const hw::FarPtr beyond = base.At(0xFFF0) + 0x20;
  hw::Write8(beyond, 0x77);
  Say("plus normalises", hw::Read8(hw::FarPtr(uint16_t(segment + 0x1001), 0)), 2);
  Say("plus offset", beyond.offset, 4);

  // Fill32 touches exactly its words.
  for (uint16_t i = 0; i < 32; ++i) hw::Write8(base.At(uint16_t(0x100 + i)), 0xEE);
  hw::Fill32(base.At(0x106), 0xA1B2C3D4, 5);
  Put("fill32");
  for (uint16_t i = 0x104; i < 0x11C; ++i) {
    Put(" ");
    PutHex(hw::Read8(base.At(i)), 2);
  }
  EndLine();
  hw::Fill32(base.At(0x200), 0x01020304, 0);
  Say("fill32 zero words", hw::Read8(base.At(0x200)), 2);

  // Block moves of every length near the word size, at odd offsets on both sides.
  uint8_t out[40], back[40];
  bool same = true;
  for (uint16_t count = 0; count <= 9; ++count) {
    for (uint16_t i = 0; i < sizeof(out); ++i) out[i] = Pattern(i + count), back[i] = 0xCC;
    hw::CopyFromNear(base.At(uint16_t(0x301 + count)), out + 1, count);
    hw::CopyToNear(back + 3, base.At(uint16_t(0x301 + count)), count);
    for (uint16_t i = 0; i < sizeof(back); ++i) {
      const bool inside = i >= 3 && i < 3 + count;
      if (back[i] != (inside ? out[i - 2] : 0xCC)) same = false;
    }
  }
  SayYes("copies round trip", same);
  hw::Fill32(base.At(0x400), 0x12345678, 2);
  hw::CopyFromNear(base.At(0x402), "ab", 2);
  Say("copy from near", hw::Read32(base.At(0x400)), 8);
  Say("copy from near after", hw::Read32(base.At(0x404)), 8);
}

// A digest of count bytes from offset on, inside the segment.
uint32_t Digest(hw::FarPtr base, uint16_t offset, uint32_t count) {
  uint32_t sum = 0x811C9DC5u;
  for (uint32_t i = 0; i < count; ++i) {
    sum = (sum ^ hw::Read8(base.At(uint16_t(offset + i)))) * 16777619u;
  }
  return sum;
}

// The strided fill and the skip-list rows, with the screen's constant stride (which the DOS layer
// unrolls) and with a stride known only at run time; the counts cover every entry point of the
// unrolled fill, and the last ones wrap at the end of the segment.
void ScreenStores(uint16_t segment) {
  const hw::FarPtr base(segment, 0);
  volatile uint16_t runtimeStride = 0x40;
  hw::Fill32(base, 0, 16384);
  for (uint16_t count = 0; count <= 40; ++count) {
    hw::FillStrided8(base.At(uint16_t(count * 3)), uint8_t(count + 1), count, 80);
    hw::FillStrided8(base.At(uint16_t(0xC000 + count * 5)), uint8_t(count + 7), count,
                     runtimeStride);
  }
  hw::FillStrided8(base.At(0xFF00), 0xAB, 20, 80);  // the last 16 wrap round to 0x0040 on
  Say("fill strided", Digest(base, 0, 0x10000), 8);

  // Rows of 2, 0, 1, 3 and 0 entries, then bytes of something else.
  static constexpr uint8_t kList[] = {2, 2, 0, 11, 3, 0, 12, 0,  1, 0,  0, 13,
                                      3, 1, 0, 14, 1, 0, 15, 70, 0, 16, 0, 0xAA};
  const hw::FarPtr list(segment, 0x100);
  const hw::FarPtr screen(uint16_t(segment + 0x100), 0);
  hw::Fill32(screen, 0, 16384);
  hw::CopyFromNear(list, kList, sizeof(kList));
  Say("skip rows end", hw::StoreSkipRows(screen.At(0x10), 80, list, 5).offset, 4);
  Say("skip rows end runtime", hw::StoreSkipRows(screen.At(0x8010), runtimeStride, list, 5).offset,
      4);
  Say("skip rows even", hw::StoreSkipRows(screen.At(0x4010), 80, list, 4).offset, 4);
  Say("skip rows none", hw::StoreSkipRows(screen.At(0x20), 80, list, 0).offset, 4);
  Say("skip rows wrap", hw::StoreSkipRows(screen.At(0xFFB0), 80, list, 5).offset, 4);
  Say("skip rows stores", Digest(screen, 0, 0x10000), 8);
}

void Files(uint16_t segment) {
  uint16_t handle = 0;
  SayYes("open missing fails", !hw::DosOpenRead("missing.dat", &handle));
  if (!hw::DosOpenRead("zorva.dat", &handle)) {
    SayYes("open zorva.dat", false);
    return;
  }
  uint8_t near[8] = {};
  Say("read near count", hw::DosReadNear(handle, near, 5), 4);
  Say("read near bytes", uint32_t(near[0]) << 24 | near[1] << 16 | near[4] << 8 | near[5], 8);
  Say("seek start", hw::DosSeek(handle, 0, 1000), 8);
  const hw::FarPtr far(segment, 0x0FFF);
  Say("read far count", hw::DosRead(handle, far, 300), 4);
  bool same = true;
  for (uint16_t i = 0; i < 300; ++i) same = same && hw::Read8(far.At(i)) == Pattern(1000 + i);
  SayYes("read far bytes", same);
  Say("seek current", hw::DosSeek(handle, 1, 20), 8);
  Say("read after seek", hw::DosReadNear(handle, near, 1) << 8 | near[0], 4);
  const uint32_t size = hw::DosSeek(handle, 2, 0);
  Say("seek end", size, 8);
  Say("read at end", hw::DosReadNear(handle, near, 4), 4);
  hw::DosSeek(handle, 0, size - 2);
  Say("read past end", hw::DosRead(handle, far, 100), 4);
}

void Memory() {
  SayYes("shrink", hw::DosResize(hw::ProgramSegmentPrefix().segment, program::kParagraphs));
  uint16_t segment = 0, largest = 0;
  SayYes("allocate everything fails", !hw::DosAllocate(0xFFFF, &segment, &largest));
  SayYes("largest block reported", largest > 0x2000);
  if (!hw::DosAllocate(0x1100, &segment, &largest)) {
    SayYes("allocate 0x1100", false);
    return;
  }
  FarMemory(segment);
  ScreenStores(segment);
  Files(segment);
  SayYes("shrink block", hw::DosResize(segment, 0x100));
  SayYes("grow block too far", !hw::DosResize(segment, 0xFFFF));
  hw::DosFree(segment);
  uint16_t again = 0;
  SayYes("allocate after free", hw::DosAllocate(0x1100, &again, &largest) && again == segment);
}

void Processor() {
  // DAC entry 5 written and read back through the index ports.
  hw::Out8(0x3C8, 5);
  hw::Out8(0x3C9, 0x11);
  hw::Out8(0x3C9, 0x22);
  hw::Out8(0x3C9, 0x33);
  hw::Out8(0x3C7, 5);
  const uint32_t r = hw::In8(0x3C9), g = hw::In8(0x3C9), b = hw::In8(0x3C9);
  Say("dac", r << 16 | g << 8 | b, 6);
  hw::Out16(0x3C4, 0x0702);  // sequencer map mask, index and value in one write
  hw::Out8(0x3C4, 0x02);
  Say("out16 map mask", hw::In8(0x3C5) & 0x0F, 2);
  Say("in16 index and data", hw::In16(0x3C4) & 0x0FFF, 4);
  hw::Out16(0x3C4, 0x0F02);
  // Halt returns with the next interrupt (the timer tick at the latest).
  hw::EnableInterrupts();
  for (int i = 0; i < 3; ++i) hw::Halt();
  hw::DisableInterrupts();
  hw::EnableInterrupts();
  SayYes("halt returns", true);
}

void Arithmetic() {
  struct Case {
    uint64_t dividend;
    uint32_t divisor;
  };
  static constexpr Case kCases[] = {
      {0x123456789AULL, 0x1000},
      {0xFFFFFFFFULL, 1},
      {0xFFFFFFFEFFFFFFFFULL, 0xFFFFFFFF},
      {0x100000000ULL, 1},
      {5, 0},
      {7, 7},
      {0x7FFFFFFF80000000ULL, 0x80000000},
  };
  Put("div64by32");
  for (const Case& c : kCases) {
    Put(" ");
    PutHex(hw::Div64By32(c.dividend, c.divisor), 8);
  }
  EndLine();
}

void Runtime() {
  char buffer[16];
  memcpy(buffer, "0123456789ABCDEF", 16);
  memmove(buffer + 2, buffer, 10);       // overlapping, upwards
  memmove(buffer + 12, buffer + 13, 3);  // overlapping, downwards
  memset(buffer + 15, '#', 1);
  Put("memmove ");
  char shown[17] = {};
  memcpy(shown, buffer, 16);
  Put(shown);
  EndLine();
  Say("memcmp",
      uint32_t((memcmp("abc", "abd", 3) < 0) << 2 | (memcmp("abd", "abc", 3) > 0) << 1 |
               (memcmp("abc", "abc", 3) == 0)),
      1);
}

}  // namespace

void ZorvaMain() {
  CommandTail();
  Memory();
  Processor();
  Arithmetic();
  Runtime();
  hw::BiosSetVideoMode(3);
  Put("done");
  EndLine();
  hw::DosExit(3);
}
