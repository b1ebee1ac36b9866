// The hardware layer's two stores for the scenes' hot paths, on the emulated PC: the strided fill
// of the filler's spans and the skip-list rows of the glyphs.
#include <gtest/gtest.h>

#include "scene_support.h"

namespace {

using testing_support::TestMachine;

constexpr uint16_t kSegment = 0x5000;

uint8_t At(TestMachine& tm, uint16_t offset) {
  return tm.machine().memory()[(uint32_t(kSegment) << 4) + offset];
}

TEST(FillStrided8, StoresEveryStrideAndWrapsInsideTheSegment) {
  TestMachine tm;
  tm.Run([] {
    hw::FillStrided8(hw::FarPtr(kSegment, 100), 7, 3, 80);
    hw::FillStrided8(hw::FarPtr(kSegment, 0xFFE0), 9, 2, 0x40);  // the second lands at 0x0020
    hw::FillStrided8(hw::FarPtr(kSegment, 50), 5, 0, 80);
  });
  for (uint16_t offset : {100, 180, 260}) EXPECT_EQ(At(tm, offset), 7) << offset;
  EXPECT_EQ(At(tm, 340), 0);
  EXPECT_EQ(At(tm, 101), 0);
  EXPECT_EQ(At(tm, 0xFFE0), 9);
  EXPECT_EQ(At(tm, 0x0020), 9);
  EXPECT_EQ(tm.machine().memory()[(uint32_t(kSegment + 0x1000) << 4) + 0x20], 0);
  EXPECT_EQ(At(tm, 50), 0);
}

TEST(StoreSkipRows, StoresEachEntryFromItsRowAndReturnsTheListsEnd) {
  // Row 0: values at +2 and +5; row 1: none; row 2: a value at +0; then bytes of something else.
  const std::vector<uint8_t> list = {2, 2, 0, 11, 3, 0, 12, 0, 1, 0, 0, 13, 0xAA};
  TestMachine tm;
  hw::FarPtr end, untouched;
  tm.Run([&] {
    const hw::FarPtr at(0x6000, 16);
    hw::CopyFromNear(at, list.data(), uint16_t(list.size()));
    end = hw::StoreSkipRows(hw::FarPtr(kSegment, 1000), 80, at, 3);
    untouched = hw::StoreSkipRows(hw::FarPtr(kSegment, 3000), 80, at, 0);
  });
  EXPECT_EQ(end, hw::FarPtr(0x6000, 16 + 12));
  EXPECT_EQ(untouched, hw::FarPtr(0x6000, 16));
  EXPECT_EQ(At(tm, 1002), 11);
  EXPECT_EQ(At(tm, 1005), 12);
  EXPECT_EQ(At(tm, 1160), 13);
  int written = 0;
  for (uint32_t offset = 0; offset < 65536; ++offset) written += At(tm, uint16_t(offset)) != 0;
  EXPECT_EQ(written, 3);
}

}  // namespace
