// Sine and cosine in half-degree steps, 32,767 standing for 1.0. Entry k holds the value for the
// angle (k + 1) half degrees, so entry 719 is the full turn.
#pragma once

#include <stdint.h>

#include "scenes/fixed_table.h"

inline constexpr uint16_t kAngleSteps = 720;

using AngleTable = FixedTable<int32_t, kAngleSteps>;

extern const AngleTable SineTable;
extern const AngleTable CosineTable;
