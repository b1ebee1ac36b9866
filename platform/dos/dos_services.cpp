// DOS services (INT 21h) of the hardware layer.
#include "platform/dos/services.h"
#include "platform/hw.h"

namespace hw {

namespace {

// Keeps only the 16-bit offset, so the object must lie in the program's own segment, which
// Registers puts in DS by default.
uint16_t Near(const void* p) {
  return uint16_t(reinterpret_cast<uintptr_t>(p));
}

// Turns the carry flag round: true means success. The record is updated on failure too.
bool Dos(dos::Registers& r) {
  return !dos::Interrupt<0x21>(r);
}

}  // namespace

// A .COM program's segment is its program segment prefix.
FarPtr ProgramSegmentPrefix() {
  return FarPtr(dos::ProgramSegment(), 0);
}

bool DosResize(uint16_t segment, uint16_t paragraphs) {
  dos::Registers r{.ax = 0x4A00, .bx = paragraphs, .es = segment};
  return Dos(r);
}

bool DosAllocate(uint16_t paragraphs, uint16_t* segment, uint16_t* largest) {
  dos::Registers r{.ax = 0x4800, .bx = paragraphs};
  // On failure DOS leaves the size of the largest free block in BX, and *segment stays untouched.
  if (!Dos(r)) {
    *largest = r.bx;
    return false;
  }
  *segment = r.ax;
  return true;
}

void DosFree(uint16_t segment) {
  dos::Registers r{.ax = 0x4900, .es = segment};
  Dos(r);
}

bool DosOpenRead(const char* name, uint16_t* handle) {
  dos::Registers r{.ax = 0x3D00, .dx = Near(name)};
  if (!Dos(r)) return false;
  *handle = r.ax;
  return true;
}

uint16_t DosRead(uint16_t handle, FarPtr dst, uint16_t count) {
  dos::Registers r{.ax = 0x3F00, .bx = handle, .cx = count, .dx = dst.offset, .ds = dst.segment};
  // After a failure AX holds an error code, not a count, so the caller gets 0, the same as at the
  // end of the file.
  return Dos(r) ? r.ax : 0;
}

uint16_t DosReadNear(uint16_t handle, void* dst, uint16_t count) {
  dos::Registers r{.ax = 0x3F00, .bx = handle, .cx = count, .dx = Near(dst)};
  return Dos(r) ? r.ax : 0;
}

uint32_t DosSeek(uint16_t handle, uint8_t method, uint32_t offset) {
  // The offset is split over CX:DX: 0x12345 goes in as CX = 1, DX = 0x2345.
  dos::Registers r{.ax = uint16_t(0x4200 | method),
                   .bx = handle,
                   .cx = uint16_t(offset >> 16),
                   .dx = uint16_t(offset)};
  if (!Dos(r)) return 0;
  return uint32_t(r.dx) << 16 | r.ax;
}

void DosPrint(const char* text) {
  // DOS prints up to a '$', which the text must contain.
  dos::Registers r{.ax = 0x0900, .dx = Near(text)};
  Dos(r);
}

void DosExit(uint8_t code) {
  dos::Registers r{.ax = uint16_t(0x4C00 | code)};
  Dos(r);
  __builtin_unreachable();
}

}  // namespace hw
