#include "platform/hw.h"

namespace hw {

// DIVL raises the divide fault when the quotient does not fit in 32 bits (a zero divisor
// included); the program then saturates as the native build does instead of dying in DOS.
uint32_t Div64By32(uint64_t dividend, uint32_t divisor) {
  const uint32_t high = uint32_t(dividend >> 32), low = uint32_t(dividend);
  if (high >= divisor) return 0xFFFFFFFFu;
  uint32_t quotient, remainder;
  asm("divl %4" : "=a"(quotient), "=d"(remainder) : "a"(low), "d"(high), "rm"(divisor));
  return quotient;
}

}  // namespace hw
