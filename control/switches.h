// The command-line switches: "-3D" turns the 3D bars off, "-S" the starfield.
#pragma once

#include <stdint.h>

extern uint8_t No3D;
extern uint8_t NoStars;

enum class SwitchResult : uint8_t { kRun, kUsage, kError };

// Reads the command tail of the program segment prefix and sets No3D and NoStars.
SwitchResult ParseSwitches();
