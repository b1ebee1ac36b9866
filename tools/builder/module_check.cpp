/*
 * Walks an S3M module the way a loader would and returns a message at the first thing that does
 * not fit, or an empty string. The checks build on each other: the size covers the header, the
 * header's counts give the pointer table, and the table leads to the instruments, samples and
 * packed patterns. Each check proves the bytes that the next one reads, so their order matters.
 */
#include "tools/builder/module_check.h"

namespace builder {

namespace {

// Little-endian and without a bounds check: the caller must know that at + 1 lies inside m.
uint32_t Read16(const std::vector<uint8_t>& m, size_t at) {
  return m[at] | (m[at + 1] << 8);
}
uint32_t Read32(const std::vector<uint8_t>& m, size_t at) {
  return Read16(m, at) | (Read16(m, at + 2) << 16);
}

std::string Str(size_t v) {
  return std::to_string(v);
}

constexpr char kDamaged[] = ": the file is cut short or damaged; save it again from the tracker";

}  // namespace

std::string CheckModule(const std::vector<uint8_t>& m) {
  const size_t size = m.size();
  if (size > kModuleLimit) {
    return "song.s3m: " + Str(size) + " bytes, more than the " + Str(kModuleLimit) +
           " bytes before the reveal picture: use fewer or shorter samples";
  }
  if (size < 96 || m[0x2C] != 'S' || m[0x2D] != 'C' || m[0x2E] != 'R' || m[0x2F] != 'M') {
    return "song.s3m: not an S3M module (no \"SCRM\" at byte 44 of " + Str(size) +
           " bytes): save the song as S3M";
  }
  const uint32_t orders = Read16(m, 0x20), instruments = Read16(m, 0x22),
                 patterns = Read16(m, 0x24);
  if (orders > player::kMaxOrders || instruments > player::kMaxInstruments ||
      patterns > player::kMaxPatterns || orders == 0 || instruments == 0 || patterns == 0) {
    return "song.s3m: " + Str(orders) + " orders, " + Str(instruments) + " instruments and " +
           Str(patterns) + " patterns; each must be 1 to 255";
  }
  int channels = 0;
  // One settings byte per channel; a clear top bit means enabled.
  for (int c = 0; c < 32; ++c) channels += (m[0x40 + c] & 0x80) == 0;
  if (channels == 0) return "song.s3m: no enabled channel: turn one on";
  // The order list takes one byte per order and each pointer two: 20 orders, 10 instruments and 8
  // patterns put the table at 116 to 152.
  const size_t pointers = 96 + orders;
  const size_t tableEnd = pointers + 2 * (instruments + patterns);
  if (tableEnd > size) {
    return "song.s3m: its parapointers end at byte " + Str(tableEnd) + ", past its " + Str(size) +
           " bytes" + kDamaged;
  }
  for (uint32_t i = 0; i < instruments; ++i) {
    // Parapointers count 16-byte units, so 0x0123 means byte 0x1230.
    const size_t at = 16 * size_t(Read16(m, pointers + 2 * i));
    if (at + 80 > size) {
      return "song.s3m: instrument " + Str(i + 1) + "'s header at byte " + Str(at) +
             " ends past its " + Str(size) + " bytes" + kDamaged;
    }
    const uint32_t length = Read32(m, at + 0x10);
    if (length == 0) continue;
    if (length > player::kLongestSample) {
      return "song.s3m: instrument " + Str(i + 1) + "'s sample of " + Str(length) +
             " bytes is longer than the loader's 65,535: shorten it or lower its rate";
    }
    // The sample's pointer has 24 bits, its high byte stored ahead of the low word.
    const size_t sample = 16 * (size_t(m[at + 0x0D]) << 16 | Read16(m, at + 0x0E));
    if (sample + length > size) {
      return "song.s3m: instrument " + Str(i + 1) + "'s sample ends at byte " +
             Str(sample + length) + ", past its " + Str(size) + " bytes" + kDamaged;
    }
  }
  for (uint32_t p = 0; p < patterns; ++p) {
    // The + 2 skips the pattern's packed length, which is not relied on; the rows themselves are
    // walked.
    size_t at = 16 * size_t(Read16(m, pointers + 2 * (instruments + p))) + 2;
    for (int row = 0; row < player::kRowsPerPattern; ++row) {
      for (;;) {
        if (at >= size) {
          return "song.s3m: pattern " + Str(p) + " runs past its " + Str(size) + " bytes" +
                 kDamaged;
        }
        const uint8_t flag = m[at++];
        if (flag == 0) break;
        // Flag 0xE3 is followed by 2 + 1 + 2 = 5 bytes. They may step past the end, which the test
        // before the next flag catches.
        at += ((flag & 0x20) ? 2 : 0) + ((flag & 0x40) ? 1 : 0) + ((flag & 0x80) ? 2 : 0);
      }
    }
  }
  return "";
}

}  // namespace builder
