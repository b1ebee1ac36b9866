// Builds small S3M modules for tests: a header, instruments with their samples, and patterns
// packed from a list of entries, laid out as a tracker saves them.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace testing_support {

struct S3mInstrument {
  std::vector<uint8_t> sample = {};  // unsigned 8-bit, as in the file
  uint32_t loopBegin = 0;
  uint32_t loopEnd = 0;
  uint8_t volume = 64;
  uint8_t flags = 0;  // 1 = looped
  uint32_t c2Speed = 8363;
  // Overrides the stored length (to describe samples that the file does not hold).
  std::optional<uint32_t> length = std::nullopt;
};

// One cell of a pattern: fields left empty are not stored.
struct S3mEntry {
  uint8_t row = 0;
  uint8_t channel = 0;
  std::optional<uint8_t> note = std::nullopt;  // stored together with the instrument
  uint8_t instrument = 0;
  std::optional<uint8_t> volume = std::nullopt;
  std::optional<uint8_t> command = std::nullopt;  // stored together with info; 1..26 = A..Z
  uint8_t info = 0;
};

struct S3mPattern {
  std::vector<S3mEntry> entries = {};
  // Packed data (after the length word) used instead of the entries when set.
  std::optional<std::vector<uint8_t>> packed = std::nullopt;
};

struct S3mModule {
  uint8_t globalVolume = 64;
  uint8_t initialSpeed = 6;
  uint8_t initialTempo = 125;
  std::array<uint8_t, 32> channelSettings{};
  std::vector<uint8_t> orders = {0};
  std::vector<S3mInstrument> instruments;
  std::vector<S3mPattern> patterns = {S3mPattern{}};

  // Channels 0..n-1 enabled with the left/right pans of ST3 (0-7 left, 8-15 right), the rest off.
  S3mModule& Channels(int n);
  std::vector<uint8_t> Build() const;
};

// Note byte for an octave and semitone; a command number for a letter.
constexpr uint8_t Note(int octave, int semitone) {
  return uint8_t(octave << 4 | semitone);
}
constexpr uint8_t Cmd(char letter) {
  return uint8_t(letter - 'A' + 1);
}

namespace s3m_detail {

inline void Put16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
  out[at] = uint8_t(v);
  out[at + 1] = uint8_t(v >> 8);
}

inline void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i));
}

inline size_t AlignTo16(std::vector<uint8_t>& out) {
  while (out.size() % 16) out.push_back(0);
  return out.size();
}

inline std::vector<uint8_t> Pack(const S3mPattern& pattern) {
  if (pattern.packed) return *pattern.packed;
  std::vector<uint8_t> data;
  for (int row = 0; row < 64; ++row) {
    for (const S3mEntry& e : pattern.entries) {
      if (e.row != row) continue;
      uint8_t flag = e.channel & 31;
      if (e.note) flag |= 0x20;
      if (e.volume) flag |= 0x40;
      if (e.command) flag |= 0x80;
      data.push_back(flag);
      if (e.note) {
        data.push_back(*e.note);
        data.push_back(e.instrument);
      }
      if (e.volume) data.push_back(*e.volume);
      if (e.command) {
        data.push_back(*e.command);
        data.push_back(e.info);
      }
    }
    data.push_back(0);
  }
  return data;
}

}  // namespace s3m_detail

inline S3mModule& S3mModule::Channels(int n) {
  for (int c = 0; c < 32; ++c) {
    channelSettings[c] = c < n ? uint8_t((c % 2) ? 8 + c / 2 % 8 : c / 2 % 8) : 0xFF;
  }
  return *this;
}

inline std::vector<uint8_t> S3mModule::Build() const {
  using namespace s3m_detail;
  std::vector<uint8_t> out(96, 0);
  std::memcpy(out.data(), "ZORVA TEST", 10);
  out[0x1C] = 0x1A;
  out[0x1D] = 16;
  Put16(out, 0x20, uint16_t(orders.size()));
  Put16(out, 0x22, uint16_t(instruments.size()));
  Put16(out, 0x24, uint16_t(patterns.size()));
  Put16(out, 0x28, 0x1320);
  Put16(out, 0x2A, 2);
  std::memcpy(out.data() + 0x2C, "SCRM", 4);
  out[0x30] = globalVolume;
  out[0x31] = initialSpeed;
  out[0x32] = initialTempo;
  out[0x33] = 0xB0;
  std::copy(channelSettings.begin(), channelSettings.end(), out.begin() + 0x40);
  // resize and copy, not insert: GCC 12 at -O3 reports a false overflow in insert's path
  const size_t orderList = out.size();
  out.resize(orderList + orders.size());
  std::copy(orders.begin(), orders.end(), out.begin() + orderList);
  const size_t instrumentPointers = out.size();
  out.resize(out.size() + 2 * instruments.size() + 2 * patterns.size());
  const size_t patternPointers = instrumentPointers + 2 * instruments.size();

  std::vector<size_t> headers;
  for (size_t i = 0; i < instruments.size(); ++i) {
    const size_t at = AlignTo16(out);
    headers.push_back(at);
    Put16(out, instrumentPointers + 2 * i, uint16_t(at / 16));
    out.resize(at + 80, 0);
    const S3mInstrument& in = instruments[i];
    out[at] = 1;
    Put32(out, at + 0x10, in.length.value_or(uint32_t(in.sample.size())));
    Put32(out, at + 0x14, in.loopBegin);
    Put32(out, at + 0x18, in.loopEnd);
    out[at + 0x1C] = in.volume;
    out[at + 0x1F] = in.flags;
    Put32(out, at + 0x20, in.c2Speed);
    std::memcpy(out.data() + at + 0x4C, "SCRS", 4);
  }
  for (size_t p = 0; p < patterns.size(); ++p) {
    const size_t at = AlignTo16(out);
    Put16(out, patternPointers + 2 * p, uint16_t(at / 16));
    const std::vector<uint8_t> data = Pack(patterns[p]);
    out.resize(at + 2);
    Put16(out, at, uint16_t(data.size() + 2));
    out.insert(out.end(), data.begin(), data.end());
  }
  for (size_t i = 0; i < instruments.size(); ++i) {
    if (instruments[i].sample.empty()) continue;
    const size_t at = AlignTo16(out);
    Put16(out, headers[i] + 0x0E, uint16_t(at / 16));
    out.insert(out.end(), instruments[i].sample.begin(), instruments[i].sample.end());
  }
  return out;
}

}  // namespace testing_support
