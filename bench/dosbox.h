// ZORVA.COM in DOSBox 0.74 on a display: a folder of its own as drive C: with the program and the
// data file, the Gravis Ultrasound at 240h and IRQ 5, a fixed emulated speed and SDL's dummy
// sound; the sound menu answered with 1, 4, 3 through xdotool once the window is there.
#pragma once

#include <optional>
#include <string>

#include "bench/child.h"

namespace bench {

struct DosboxShow {
  Child dosbox;
  double answered;  // when the menu's last key went in (bench::Now())
};

std::optional<DosboxShow> StartDosboxShow(const std::string& com, const std::string& data,
                                          const std::string& display, int cycles,
                                          const std::string& work, std::string* error);

}  // namespace bench
