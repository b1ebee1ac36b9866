// The hardware layer on the native build: every call goes to the emulated PC.
#include <algorithm>
#include <cstring>

#include "platform/host/bios.h"
#include "platform/host/dos.h"
#include "platform/host/machine.h"
#include "platform/hw.h"

namespace hw {

namespace {
host::Machine& M() {
  return host::Machine::Current();
}

// Ends every call: a stop that the front end asked for takes effect here, where no host object
// of the call is still alive.
struct StopCheck {
  ~StopCheck() { M().StopIfRequested(); }
};
}  // namespace

uint8_t In8(uint16_t port) {
  StopCheck check;
  return M().PortIn8(port);
}

uint16_t In16(uint16_t port) {
  StopCheck check;
  return M().PortIn16(port);
}

void Out8(uint16_t port, uint8_t value) {
  StopCheck check;
  M().PortOut8(port, value);
}

void Out16(uint16_t port, uint16_t value) {
  StopCheck check;
  M().PortOut16(port, value);
}

void DisableInterrupts() {
  M().DisableInterrupts();
}

void EnableInterrupts() {
  StopCheck check;
  M().EnableInterrupts();
}

void Halt() {
  StopCheck check;
  M().Halt();
}

uint8_t Read8(FarPtr at) {
  return M().MemRead8(at.Linear());
}

uint16_t Read16(FarPtr at) {
  return uint16_t(Read8(at) | Read8(at.At(1)) << 8);
}

uint32_t Read32(FarPtr at) {
  return Read16(at) | uint32_t(Read16(at.At(2))) << 16;
}

void Write8(FarPtr at, uint8_t value) {
  M().MemWrite8(at.Linear(), value);
}

void Write16(FarPtr at, uint16_t value) {
  Write8(at, uint8_t(value));
  Write8(at.At(1), uint8_t(value >> 8));
}

void Write32(FarPtr at, uint32_t value) {
  Write16(at, uint16_t(value));
  Write16(at.At(2), uint16_t(value >> 16));
}

// The block operations work out once where their segment lies and then go straight to the
// memory or to the card's planes; a segment of mixed memory, or a tap that watches every write,
// takes them byte by byte. Either way memory and the card end as the byte path leaves them.

namespace {

using Kind = host::Machine::SegmentKind;

Kind WriteKind(host::Machine& m, uint16_t segment) {
  return m.writesWatched() ? Kind::kMixed : m.KindOf(segment);
}

uint8_t* SegmentMemory(host::Machine& m, uint16_t segment) {
  return m.memory() + (uint32_t(segment) << 4);
}

}  // namespace

void Fill32(FarPtr dst, uint32_t value, uint16_t count) {
  host::Machine& m = M();
  // 64 KB of the pattern reach every offset of the segment once, each with its own byte lane.
  const uint32_t bytes = std::min<uint32_t>(uint32_t(count) * 4, 0x10000);
  switch (WriteKind(m, dst.segment)) {
    case Kind::kVideo:
      m.vga().FillPattern(uint32_t(dst.segment) << 4, dst.offset, value, bytes);
      return;
    case Kind::kMemory: {
      uint8_t* segment = SegmentMemory(m, dst.segment);
      for (uint32_t i = 0; i < bytes; ++i) {
        segment[uint16_t(dst.offset + i)] = uint8_t(value >> (8 * (i & 3)));
      }
      return;
    }
    case Kind::kMixed:
      for (uint32_t i = 0; i < count; ++i) Write32(dst.At(uint16_t(i * 4)), value);
      return;
  }
}

void FillStrided8(FarPtr dst, uint8_t value, uint16_t count, uint16_t stride) {
  host::Machine& m = M();
  switch (WriteKind(m, dst.segment)) {
    case Kind::kVideo:
      m.vga().FillStrided(uint32_t(dst.segment) << 4, dst.offset, value, count, stride);
      return;
    case Kind::kMemory: {
      uint8_t* segment = SegmentMemory(m, dst.segment);
      for (uint32_t i = 0; i < count; ++i) segment[uint16_t(dst.offset + i * stride)] = value;
      return;
    }
    case Kind::kMixed:
      for (uint32_t i = 0; i < count; ++i) Write8(dst.At(uint16_t(i * stride)), value);
      return;
  }
}

namespace {

FarPtr StoreSkipRowsByByte(FarPtr dst, uint16_t stride, FarPtr list, uint16_t rows) {
  uint16_t rowStart = dst.offset;
  uint16_t at = list.offset;
  for (uint16_t r = 0; r < rows; ++r) {
    const uint8_t entries = Read8(FarPtr(list.segment, at++));
    uint16_t address = rowStart;
    for (uint8_t e = 0; e < entries; ++e) {
      address = uint16_t(address + Read16(FarPtr(list.segment, at)));
      Write8(FarPtr(dst.segment, address), Read8(FarPtr(list.segment, uint16_t(at + 2))));
      at = uint16_t(at + 3);
    }
    rowStart = uint16_t(rowStart + stride);
  }
  return FarPtr(list.segment, at);
}

// The entries of rows of a skip list in plain memory (a segment's bytes, offsets wrapping at
// 64 KB): store(address, value) for each in order. Returns the list's offset after them.
template <typename Store>
uint16_t EachSkipEntry(const uint8_t* in, uint16_t rowStart, uint16_t stride, uint16_t at,
                       uint16_t rows, Store store) {
  // A row is at most 1 + 255 * 3 bytes: far enough from the segment's end, no offset wraps.
  constexpr uint32_t kLongestRow = 1 + 255 * 3;
  for (uint16_t r = 0; r < rows; ++r) {
    uint16_t address = rowStart;
    if (at + kLongestRow <= 0xFFFF) {
      const uint8_t* entry = in + at;
      const uint8_t entries = *entry++;
      for (uint8_t e = 0; e < entries; ++e, entry += 3) {
        address = uint16_t(address + (entry[0] | entry[1] << 8));
        store(address, entry[2]);
      }
      at = uint16_t(entry - in);
    } else {
      const uint8_t entries = in[at++];
      for (uint8_t e = 0; e < entries; ++e) {
        address = uint16_t(address + (in[at] | in[uint16_t(at + 1)] << 8));
        store(address, in[uint16_t(at + 2)]);
        at = uint16_t(at + 3);
      }
    }
    rowStart = uint16_t(rowStart + stride);
  }
  return at;
}

}  // namespace

FarPtr StoreSkipRows(FarPtr dst, uint16_t stride, FarPtr list, uint16_t rows) {
  host::Machine& m = M();
  // A list in plain memory drawn onto the card: the stores cannot change the list, so they are
  // gathered and handed over in batches.
  if (m.KindOf(list.segment) != Kind::kMemory || WriteKind(m, dst.segment) != Kind::kVideo) {
    return StoreSkipRowsByByte(dst, stride, list, rows);
  }
  const uint8_t* in = SegmentMemory(m, list.segment);
  const uint32_t segmentBase = uint32_t(dst.segment) << 4;
  host::Vga& vga = m.vga();
  if (const auto plane = vga.OnePlaneStore(segmentBase)) {
    // Each entry one store into one plane, as the glyphs are drawn; most often the window maps
    // the whole segment.
    const uint16_t end =
        plane->first == 0 && plane->last == 0x10000
            ? EachSkipEntry(in, dst.offset, stride, list.offset, rows,
                            [&](uint16_t address, uint8_t value) { plane->Store(address, value); })
            : EachSkipEntry(in, dst.offset, stride, list.offset, rows,
                            [&](uint16_t address, uint8_t value) {
                              if (plane->Holds(address)) plane->Store(address, value);
                            });
    return FarPtr(list.segment, end);
  }
  constexpr size_t kBatch = 512;
  uint16_t offsets[kBatch];
  uint8_t values[kBatch];
  size_t batched = 0;
  const uint16_t end = EachSkipEntry(in, dst.offset, stride, list.offset, rows,
                                     [&](uint16_t address, uint8_t value) {
                                       offsets[batched] = address;
                                       values[batched] = value;
                                       if (++batched == kBatch) {
                                         vga.WriteScattered(segmentBase, offsets, values, batched);
                                         batched = 0;
                                       }
                                     });
  vga.WriteScattered(segmentBase, offsets, values, batched);
  return FarPtr(list.segment, end);
}

void CopyToNear(void* dst, FarPtr src, uint16_t count) {
  host::Machine& m = M();
  auto* out = static_cast<uint8_t*>(dst);
  if (m.KindOf(src.segment) == Kind::kMemory) {
    const uint8_t* segment = SegmentMemory(m, src.segment);
    const uint32_t first = std::min<uint32_t>(count, 0x10000 - src.offset);
    std::memcpy(out, segment + src.offset, first);
    std::memcpy(out + first, segment, count - first);
    return;
  }
  for (uint16_t i = 0; i < count; ++i) out[i] = Read8(src.At(i));
}

void CopyFromNear(FarPtr dst, const void* src, uint16_t count) {
  host::Machine& m = M();
  const auto* in = static_cast<const uint8_t*>(src);
  switch (WriteKind(m, dst.segment)) {
    case Kind::kVideo:
      m.vga().WriteBlock(uint32_t(dst.segment) << 4, dst.offset, in, count);
      return;
    case Kind::kMemory: {
      uint8_t* segment = SegmentMemory(m, dst.segment);
      const uint32_t first = std::min<uint32_t>(count, 0x10000 - dst.offset);
      std::memmove(segment + dst.offset, in, first);
      std::memmove(segment, in + first, count - first);
      return;
    }
    case Kind::kMixed:
      for (uint16_t i = 0; i < count; ++i) Write8(dst.At(i), in[i]);
      return;
  }
}

FarPtr ProgramSegmentPrefix() {
  return FarPtr(M().dos().pspSegment(), 0);
}

bool DosResize(uint16_t segment, uint16_t paragraphs) {
  uint16_t largest = 0, error = 0;
  return M().dos().Resize(segment, paragraphs, &largest, &error);
}

bool DosAllocate(uint16_t paragraphs, uint16_t* segment, uint16_t* largest) {
  uint16_t error = 0, biggest = 0;
  const auto block = M().dos().Allocate(paragraphs, &biggest, &error);
  if (!block) {
    *largest = biggest;
    return false;
  }
  *segment = *block;
  return true;
}

void DosFree(uint16_t segment) {
  uint16_t error = 0;
  M().dos().Free(segment, &error);
}

bool DosOpenRead(const char* name, uint16_t* handle) {
  uint16_t error = 0;
  const auto h = M().dos().OpenRead(name, &error);
  if (!h) return false;
  *handle = *h;
  return true;
}

uint16_t DosRead(uint16_t handle, FarPtr dst, uint16_t count) {
  StopCheck check;
  return M().dos().Read(handle, dst.Linear(), count);
}

uint16_t DosReadNear(uint16_t handle, void* dst, uint16_t count) {
  StopCheck check;
  return M().dos().ReadHost(handle, dst, count);
}

uint32_t DosSeek(uint16_t handle, uint8_t method, uint32_t offset) {
  const auto pos = M().dos().Seek(handle, method, offset);
  return pos ? *pos : 0;
}

void DosPrint(const char* text) {
  StopCheck check;
  // DOS prints up to the "$"; a string without one would run through the whole segment.
  const void* end = std::memchr(text, '$', 65536);
  const size_t length = end ? size_t(static_cast<const char*>(end) - text) : 0;
  M().dos().Print(std::string_view(text, length));
}

void DosExit(uint8_t code) {
  M().Terminate(code);
}

void BiosSetVideoMode(uint8_t mode) {
  StopCheck check;
  M().bios().SetVideoMode(mode);
}

uint8_t BiosWaitKey() {
  uint8_t character = 0;
  if (!M().bios().WaitKey(&character)) {
    M().RequestStop(host::StopReason::kInputEnded, "no more keys");
    M().StopIfRequested();
  }
  return character;
}

FarPtr InterruptHandlerVector(void (*handler)()) {
  const uint32_t value = M().RegisterHandler(handler);
  return FarPtr(uint16_t(value >> 16), uint16_t(value & 0xFFFF));
}

uint16_t InterruptsTaken() {
  return uint16_t(M().handlerEntries());
}

uint32_t Div64By32(uint64_t dividend, uint32_t divisor) {
  // DIVL faults on a zero divisor or a quotient over 32 bits; the native machine saturates.
  if (divisor == 0) return 0xFFFFFFFFu;
  const uint64_t q = dividend / divisor;
  return q > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(q);
}

}  // namespace hw
