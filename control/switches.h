// The command-line switches: "-3D" turns the main scene's 3D bars off, "-S" its starfield.
#pragma once

#include <stdint.h>

enum class SwitchResult : uint8_t { kRun, kUsage, kError };

// Reads the command tail of the program segment prefix and sets No3D and NoStars.
SwitchResult ParseSwitches();
