// Watches where the program writes in the emulated PC's real-mode memory. It may write into
// video memory, into the vectors of the hardware interrupt lines, and into the blocks that DOS
// has given it, its own block excepted (on DOS that block holds its code, data and stacks). A
// write anywhere else would corrupt the machine on DOS: a memory control block, a freed block,
// the vectors of the BIOS, DOS itself. Nothing stops such a write here; the guard counts it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/dos.h"
#include "platform/host/machine.h"

namespace testing_support {

class MemoryGuard {
 public:
  explicit MemoryGuard(host::Machine& machine) : machine_(machine) {
    machine_.SetMemoryWriteTap([this](uint32_t linear) { Check(linear); });
  }
  ~MemoryGuard() { machine_.SetMemoryWriteTap({}); }
  MemoryGuard(const MemoryGuard&) = delete;
  MemoryGuard& operator=(const MemoryGuard&) = delete;

  uint64_t strayWrites() const { return strays_; }
  // How many writes strayed and where the first one went; empty when none did.
  std::string Report() const {
    if (strays_ == 0) return {};
    char text[128];
    std::snprintf(text, sizeof text, "%llu stray writes, the first at linear 0x%05X",
                  (unsigned long long)strays_, unsigned(firstStray_));
    return text;
  }

 private:
  static constexpr uint32_t kVideoFirst = 0xA0000;
  static constexpr uint32_t kVideoEnd = 0xC0000;
  static constexpr uint32_t kVectorTableEnd = 0x400;

  static bool HardwareVector(uint32_t linear) {
    const uint32_t v = linear / 4;
    return (v >= 0x08 && v <= 0x0F) || (v >= 0x70 && v <= 0x77);
  }

  void Check(uint32_t linear) {
    if (linear >= kVideoFirst && linear < kVideoEnd) return;
    if (linear < kVectorTableEnd) {
      if (!HardwareVector(linear)) Stray(linear);
      return;
    }
    host::Dos& dos = machine_.dos();
    if (dos.chainChanges() != seenChanges_ || !haveBlocks_) {
      blocks_.clear();
      for (const auto& [segment, paragraphs] : dos.ProgramBlocks()) {
        if (segment == dos.pspSegment()) continue;
        blocks_.emplace_back(uint32_t(segment) * 16, uint32_t(segment + paragraphs) * 16);
      }
      std::sort(blocks_.begin(), blocks_.end());
      seenChanges_ = dos.chainChanges();
      haveBlocks_ = true;
    }
    auto it = std::upper_bound(blocks_.begin(), blocks_.end(), std::make_pair(linear, ~0u));
    if (it == blocks_.begin() || linear >= std::prev(it)->second) Stray(linear);
  }

  void Stray(uint32_t linear) {
    if (strays_++ == 0) firstStray_ = linear;
  }

  host::Machine& machine_;
  std::vector<std::pair<uint32_t, uint32_t>> blocks_;  // [first, end) linear, sorted
  uint32_t seenChanges_ = 0;
  bool haveBlocks_ = false;
  uint64_t strays_ = 0;
  uint32_t firstStray_ = 0;
};

}  // namespace testing_support
