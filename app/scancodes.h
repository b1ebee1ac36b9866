// PC keyboard scan codes (set 1) for the keys of the host's keyboard.
#pragma once

#include <SDL2/SDL_scancode.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace app {

struct ScanCode {
  uint8_t code;   // the make code; the break code has bit 7 set
  bool extended;  // sent after an 0xE0 prefix
};

std::optional<ScanCode> ToScanCode(SDL_Scancode key);
// Key names for scripts: "esc", "space", "enter", "a".."z", "0".."9", "f1".."f12", ...
std::optional<ScanCode> ScanCodeByName(std::string_view name);

}  // namespace app
