// A fixed-size table that the compiler can fill: constant data computed at build time keeps the
// plain indexed access of an array.
#pragma once

#include <stddef.h>
#include <stdint.h>

template <typename T, uint16_t N>
struct FixedTable {
  T items[N];

  static constexpr uint16_t size() { return N; }
  constexpr T& operator[](size_t i) { return items[i]; }
  constexpr const T& operator[](size_t i) const { return items[i]; }
};
