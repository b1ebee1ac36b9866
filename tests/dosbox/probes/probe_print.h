// The probes' output: a line built up in a buffer and printed through DOS when it ends, so that
// DOSBox and the emulated PC print the same bytes.
#pragma once

#include <stdint.h>

#include "platform/hw.h"

namespace probe {

inline char text[200];
inline uint16_t used = 0;

inline void Put(const char* s) {
  while (*s && used < sizeof(text) - 3) text[used++] = *s++;
}

inline void PutHex(uint32_t value, int digits) {
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
    const char digit[2] = {"0123456789ABCDEF"[(value >> shift) & 15], 0};
    Put(digit);
  }
}

inline void EndLine() {
  text[used++] = '\r';
  text[used++] = '\n';
  text[used++] = '$';
  hw::DosPrint(text);
  used = 0;
}

}  // namespace probe
