// The builder's side of the data file's text trailer (services/text_trailer.h): the file with
// the text appended after its blocks.
#pragma once

#include <cstdint>
#include <vector>

#include "services/text_trailer.h"

namespace text_trailer {

inline void Append(std::vector<uint8_t>& file, const std::vector<uint8_t>& text) {
  const Tail tail = TailOf(text.data(), uint16_t(text.size()));
  file.insert(file.end(), text.begin(), text.end());
  file.insert(file.end(), tail.bytes, tail.bytes + kTailBytes);
}

}  // namespace text_trailer
