// The hardware layer's block operations against the byte path, under a table of VGA register
// settings: each block runs on one fresh PC as a block and on another with a tap on the
// program's writes, which makes every store go by itself through the card's byte path. Planes
// and memory must end the same, byte for byte.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "support/test_machine.h"

namespace {

using testing_support::TestMachine;

struct Registers {
  const char* name;
  uint8_t mapMask = 0x0F;     // sequencer 2
  uint8_t memoryMode = 0x06;  // sequencer 4: chain 4 and odd/even off
  uint8_t setReset = 0;       // graphics 0
  uint8_t enableSetReset = 0;
  uint8_t rotate = 0;   // graphics 3: rotation and function
  uint8_t mode = 0;     // graphics 5
  uint8_t misc = 0x05;  // graphics 6: the memory map
  uint8_t bitMask = 0xFF;
  uint16_t segment = 0xA000;  // where the blocks go
};

const Registers kCases[] = {
    {"plain"},
    {"one plane", 0x04},
    {"two planes", 0x05},
    {"no plane", 0x00},
    {"bit mask", 0x0F, 0x06, 0, 0, 0, 0, 0x05, 0x3C},
    {"set/reset", 0x0F, 0x06, 0x0A, 0x0F},
    {"set/reset on two planes", 0x0F, 0x06, 0x05, 0x06, 0, 0, 0x05, 0xF0},
    {"rotate and AND", 0x0F, 0x06, 0, 0, 0x0B},
    {"OR", 0x0F, 0x06, 0, 0, 0x10, 0, 0x05, 0x99},
    {"rotate and XOR", 0x0F, 0x06, 0, 0, 0x1D},
    {"write mode 1", 0x0F, 0x06, 0, 0, 0, 1},
    {"write mode 2", 0x0F, 0x06, 0, 0, 0x18, 2, 0x05, 0x7E},
    {"write mode 3", 0x0F, 0x06, 0x09, 0, 0x02, 3, 0x05, 0xE7},
    {"chain 4", 0x0F, 0x0E},
    {"odd/even", 0x0F, 0x02},
    {"page in the upper half of a 64 KB window", 0x0F, 0x06, 0, 0, 0, 0, 0x05, 0xFF, 0xA800},
    {"window of 128 KB, segment at its second half", 0x0F, 0x06, 0, 0, 0, 0, 0x01, 0xFF, 0xB000},
    {"window elsewhere", 0x0F, 0x06, 0, 0, 0, 0, 0x09},
    {"window at B800", 0x0F, 0x06, 0, 0, 0, 0, 0x0D, 0xFF, 0xB800},
    {"conventional memory", 0x0F, 0x06, 0, 0, 0, 0, 0x05, 0xFF, 0x5000},
    {"segment across the window's start", 0x0F, 0x06, 0, 0, 0, 0, 0x05, 0xFF, 0x9800},
    {"ROM", 0x0F, 0x06, 0, 0, 0, 0, 0x05, 0xFF, 0xC000},
};

void Indexed(uint16_t port, uint8_t index, uint8_t value) {
  hw::Out8(port, index);
  hw::Out8(uint16_t(port + 1), value);
}

// Every block operation once, some running over the segment's end, some over 64 KB in all.
void RunBlocks(const Registers& r, std::vector<uint8_t>* copied) {
  // Planes and latches with something in them, so that masks and latches show.
  hw::BiosSetVideoMode(0x13);
  Indexed(0x3C4, 4, 0x06);
  for (uint32_t i = 0; i < 4; ++i) {
    Indexed(0x3C4, 2, uint8_t(1 << i));
    for (uint32_t a = 0; a < 0x10000; a += 97) {
      hw::Write8(hw::FarPtr(0xA000, uint16_t(a)), uint8_t(a * 7 + i * 31));
    }
  }
  (void)hw::Read8(hw::FarPtr(0xA000, 0x1234));

  Indexed(0x3C4, 2, r.mapMask);
  Indexed(0x3C4, 4, r.memoryMode);
  Indexed(0x3CE, 0, r.setReset);
  Indexed(0x3CE, 1, r.enableSetReset);
  Indexed(0x3CE, 3, r.rotate);
  Indexed(0x3CE, 5, r.mode);
  Indexed(0x3CE, 6, r.misc);
  Indexed(0x3CE, 8, r.bitMask);

  const uint16_t s = r.segment;
  hw::Fill32(hw::FarPtr(s, 0x0100), 0x5A5A5A5A, 1000);
  hw::Fill32(hw::FarPtr(s, 0xFFF2), 0x11223344, 9);      // over the segment's end
  hw::Fill32(hw::FarPtr(s, 0x4003), 0x00FF8001, 20000);  // 80,000 bytes: round the segment
  hw::FillStrided8(hw::FarPtr(s, 0x2005), 0xC3, 300, 80);
  hw::FillStrided8(hw::FarPtr(s, 0xFF00), 0x3C, 40, 0x123);     // wraps
  hw::FillStrided8(hw::FarPtr(s, 0x7777), 0x81, 1000, 0x4000);  // the same offsets again

  // Skip lists in conventional memory: two rows, one of them empty, and a row reaching round.
  const std::vector<uint8_t> list = {3,    1, 0, 0x11, 4,    0,    0x22, 0xF0, 0xFF,
                                     0x33, 0, 2, 0xFF, 0xFF, 0x44, 2,    0,    0x55};
  const hw::FarPtr at(0x7000, 0x20);
  hw::CopyFromNear(at, list.data(), uint16_t(list.size()));
  hw::StoreSkipRows(hw::FarPtr(s, 0x3000), 80, at, 3);
  hw::StoreSkipRows(hw::FarPtr(s, 0xFFB0), 0x30, at, 3);

  std::vector<uint8_t> bytes(700);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 13 + 5);
  hw::CopyFromNear(hw::FarPtr(s, 0x9000), bytes.data(), uint16_t(bytes.size()));
  hw::CopyFromNear(hw::FarPtr(s, 0xFE00), bytes.data(), uint16_t(bytes.size()));  // wraps

  copied->assign(600, 0);
  hw::CopyToNear(copied->data(), hw::FarPtr(s, 0xFF00), uint16_t(copied->size()));
  // A store in write mode 1 shows the latches that the last read left.
  Indexed(0x3CE, 5, 0x01);
  hw::Write8(hw::FarPtr(0xA000, 0x0042), 0);
}

struct Result {
  std::array<std::vector<uint8_t>, 4> planes;
  std::vector<uint8_t> memory;
  std::vector<uint8_t> copied;
};

Result RunCase(const Registers& r, bool byteByByte) {
  TestMachine pc;
  size_t writes = 0;
  if (byteByByte) pc.machine().SetMemoryWriteTap([&](uint32_t) { ++writes; });
  Result result;
  pc.Run([&] { RunBlocks(r, &result.copied); });
  host::Machine& m = pc.machine();
  for (int p = 0; p < 4; ++p) {
    for (uint32_t a = 0; a < 0x10000; ++a) result.planes[p].push_back(m.vga().PlaneByte(p, a));
  }
  result.memory.assign(m.memory(), m.memory() + host::Machine::kMemorySize);
  if (byteByByte) {
    EXPECT_GT(writes, 80000u) << r.name;
  }
  return result;
}

TEST(BlockOperations, LeaveMemoryAndPlanesAsTheBytePathDoes) {
  for (const Registers& r : kCases) {
    const Result blocks = RunCase(r, false);
    const Result bytes = RunCase(r, true);
    for (int p = 0; p < 4; ++p) {
      EXPECT_EQ(blocks.planes[p], bytes.planes[p]) << r.name << ", plane " << p;
    }
    EXPECT_EQ(blocks.memory, bytes.memory) << r.name;
    EXPECT_EQ(blocks.copied, bytes.copied) << r.name;
  }
}

// The table is not idle: the plain case changes all four planes, a masked one only its own.
TEST(BlockOperations, StoreWhereTheRegistersSay) {
  const Result plain = RunCase(kCases[0], false);
  const Result onePlane = RunCase(kCases[1], false);
  const Result untouched = RunCase(kCases[3], false);
  for (int p = 0; p < 4; ++p) {
    EXPECT_NE(plain.planes[p], untouched.planes[p]) << p;
    EXPECT_EQ(onePlane.planes[p] != untouched.planes[p], p == 2) << p;
  }
}

}  // namespace
