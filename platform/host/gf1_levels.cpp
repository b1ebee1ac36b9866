/*
 * Computes the pan gains once, during static initialization, for Pan to look up.
 */
#include "platform/host/gf1_levels.h"

#include <array>
#include <cmath>

namespace host::gf1 {

namespace {

std::array<PanGains, 16> MakePanTable() {
  std::array<PanGains, 16> table{};
  for (int p = 0; p < 16; ++p) {
    const double angle = p * M_PI / 30.0;
    // Position 7 is 42 degrees, giving 24351 and 21926; position 15 gives 0 and 32768, too large
    // for int16_t.
    table[p] = {int32_t(std::lround(std::cos(angle) * (1 << kPanShift))),
                int32_t(std::lround(std::sin(angle) * (1 << kPanShift)))};
  }
  return table;
}

}  // namespace

const std::array<PanGains, 16> kPanTable = MakePanTable();

}  // namespace host::gf1
