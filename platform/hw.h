// The hardware layer: the only door from the system code (control/, sound/, video/, scenes/) to
// the machine. On DOS these are a few instructions each; on the native build they drive the
// emulated PC. Nothing here tells the caller which machine it runs on.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Where an implementation makes the small accesses inline (ports, the interrupt flag, single far
// loads and stores), it says so with ZORVA_HW_INLINE and gives their bodies at the end of this
// header.
#if defined(ZORVA_HW_INLINE)
#define ZORVA_HW_SMALL inline
#else
#define ZORVA_HW_SMALL
#endif

namespace hw {

// I/O ports.
ZORVA_HW_SMALL uint8_t In8(uint16_t port);
ZORVA_HW_SMALL uint16_t In16(uint16_t port);
ZORVA_HW_SMALL void Out8(uint16_t port, uint8_t value);
ZORVA_HW_SMALL void Out16(uint16_t port, uint16_t value);

// Processor.
ZORVA_HW_SMALL void DisableInterrupts();
ZORVA_HW_SMALL void EnableInterrupts();
// Waits for the next interrupt (HLT). Interrupts must be enabled, or it never returns.
ZORVA_HW_SMALL void Halt();

// A real-mode far pointer. Arithmetic with operator+ normalises like a huge pointer and may cross
// any 64 KB boundary; At() stays inside the segment with 16-bit offset wrap-around, as indexed
// addressing does on the real machine.
struct FarPtr {
  uint16_t offset = 0;
  uint16_t segment = 0;

  constexpr FarPtr() = default;
  constexpr FarPtr(uint16_t seg, uint16_t off) : offset(off), segment(seg) {}

  constexpr uint32_t Linear() const { return (uint32_t(segment) << 4) + offset; }
  static constexpr FarPtr FromLinear(uint32_t linear) {
    return FarPtr(uint16_t(linear >> 4), uint16_t(linear & 15));
  }
  constexpr FarPtr operator+(uint32_t bytes) const { return FromLinear(Linear() + bytes); }
  constexpr FarPtr At(uint16_t bytes) const { return FarPtr(segment, uint16_t(offset + bytes)); }
  constexpr bool operator==(const FarPtr& other) const {
    return offset == other.offset && segment == other.segment;
  }
};

ZORVA_HW_SMALL uint8_t Read8(FarPtr at);
ZORVA_HW_SMALL uint16_t Read16(FarPtr at);
ZORVA_HW_SMALL uint32_t Read32(FarPtr at);
ZORVA_HW_SMALL void Write8(FarPtr at, uint8_t value);
ZORVA_HW_SMALL void Write16(FarPtr at, uint16_t value);
ZORVA_HW_SMALL void Write32(FarPtr at, uint32_t value);
// Stores count 32-bit words from dst on, inside dst's segment (REP STOSD).
void Fill32(FarPtr dst, uint32_t value, uint16_t count);
// Stores value count times from dst on, stride bytes apart, inside dst's segment: a column of
// one plane of the planar screen.
ZORVA_HW_SMALL void FillStrided8(FarPtr dst, uint8_t value, uint16_t count, uint16_t stride);
// Stores rows of skip lists inside dst's segment, the first row from dst on and each next one
// stride bytes further. A row of the list is a count (8 bits) and that many entries of (skip:
// 16 bits, value: 8 bits): each skip moves on from the row's start or from the entry before,
// and the value is stored there. Returns where the list goes on after the rows.
ZORVA_HW_SMALL FarPtr StoreSkipRows(FarPtr dst, uint16_t stride, FarPtr list, uint16_t rows);
// Block moves between far memory and the program's own data.
void CopyToNear(void* dst, FarPtr src, uint16_t count);
void CopyFromNear(FarPtr dst, const void* src, uint16_t count);

// DOS services (INT 21h).
FarPtr ProgramSegmentPrefix();
// 4Ah: resizes the block at segment; false when DOS refuses.
bool DosResize(uint16_t segment, uint16_t paragraphs);
// 48h: on success returns true and the new block's segment; on failure false and the largest
// free block in paragraphs.
bool DosAllocate(uint16_t paragraphs, uint16_t* segment, uint16_t* largest);
// 49h.
void DosFree(uint16_t segment);
// 3Dh with access mode 0. name is a zero-terminated file name.
bool DosOpenRead(const char* name, uint16_t* handle);
// 3Fh into far memory or into the program's own data; returns the bytes read.
uint16_t DosRead(uint16_t handle, FarPtr dst, uint16_t count);
uint16_t DosReadNear(uint16_t handle, void* dst, uint16_t count);
// 42h: method 0 = from the start, 1 = from the current position, 2 = from the end. Returns the
// new position.
uint32_t DosSeek(uint16_t handle, uint8_t method, uint32_t offset);
// 09h: prints up to the "$" that ends text.
void DosPrint(const char* text);
// 4Ch.
[[noreturn]] void DosExit(uint8_t code);

// BIOS services.
void BiosSetVideoMode(uint8_t mode);  // INT 10h, AH = 0
uint8_t BiosWaitKey();                // INT 16h, AH = 0: the character code, no echo

// The value to put into the interrupt vector table so that an interrupt runs handler with the
// program's data reachable, on its own stack, with every register of the interrupted code kept.
// One handler per program.
FarPtr InterruptHandlerVector(void (*handler)());
// How often that handler has been entered, wrapping at 65,536: a loop that polls the hardware
// can tell that an interrupt has held the processor since its last look.
uint16_t InterruptsTaken();

// 64-by-32 unsigned division (one DIVL); the quotient must fit in 32 bits.
uint32_t Div64By32(uint64_t dividend, uint32_t divisor);

}  // namespace hw

#if defined(ZORVA_HW_INLINE)
#include ZORVA_HW_INLINE
#endif
#undef ZORVA_HW_SMALL
