/*
 * Translates keys into PC scan codes, starting either from an SDL key or from a written name. Both
 * lookups walk the same constant table from the top and return the first match, so a key gives the
 * same code whichever way it is asked for. A key or name without a row gives an empty result,
 * which the caller has to handle. Nothing is changed by a lookup, so calls may come in any order.
 */
#include "app/scancodes.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace app {

namespace {

// One key with both of its search terms and the code they lead to. It has room for a single code
// byte and a prefix flag, so a key that sends a longer sequence, such as Pause, cannot be
// described by a row.
struct Entry {
  SDL_Scancode key;
  // Must be in lower case, since ScanCodeByName lowers only the name it is given.
  const char* name;
  uint8_t code;
  // Tells apart keys that share a code: 0x47 is keypad 7 without the prefix and Home with it.
  bool extended;
};

// SDL keys and names must each stay unique, or the later row would never be found. Codes may
// repeat as long as the prefix flag differs, as with enter and kp_enter, both 0x1C.
constexpr Entry kKeys[] = {
    {SDL_SCANCODE_ESCAPE, "esc", 0x01, false},
    {SDL_SCANCODE_1, "1", 0x02, false},
    {SDL_SCANCODE_2, "2", 0x03, false},
    {SDL_SCANCODE_3, "3", 0x04, false},
    {SDL_SCANCODE_4, "4", 0x05, false},
    {SDL_SCANCODE_5, "5", 0x06, false},
    {SDL_SCANCODE_6, "6", 0x07, false},
    {SDL_SCANCODE_7, "7", 0x08, false},
    {SDL_SCANCODE_8, "8", 0x09, false},
    {SDL_SCANCODE_9, "9", 0x0A, false},
    {SDL_SCANCODE_0, "0", 0x0B, false},
    {SDL_SCANCODE_MINUS, "minus", 0x0C, false},
    {SDL_SCANCODE_EQUALS, "equals", 0x0D, false},
    {SDL_SCANCODE_BACKSPACE, "backspace", 0x0E, false},
    {SDL_SCANCODE_TAB, "tab", 0x0F, false},
    {SDL_SCANCODE_Q, "q", 0x10, false},
    {SDL_SCANCODE_W, "w", 0x11, false},
    {SDL_SCANCODE_E, "e", 0x12, false},
    {SDL_SCANCODE_R, "r", 0x13, false},
    {SDL_SCANCODE_T, "t", 0x14, false},
    {SDL_SCANCODE_Y, "y", 0x15, false},
    {SDL_SCANCODE_U, "u", 0x16, false},
    {SDL_SCANCODE_I, "i", 0x17, false},
    {SDL_SCANCODE_O, "o", 0x18, false},
    {SDL_SCANCODE_P, "p", 0x19, false},
    {SDL_SCANCODE_LEFTBRACKET, "leftbracket", 0x1A, false},
    {SDL_SCANCODE_RIGHTBRACKET, "rightbracket", 0x1B, false},
    {SDL_SCANCODE_RETURN, "enter", 0x1C, false},
    {SDL_SCANCODE_LCTRL, "ctrl", 0x1D, false},
    {SDL_SCANCODE_A, "a", 0x1E, false},
    {SDL_SCANCODE_S, "s", 0x1F, false},
    {SDL_SCANCODE_D, "d", 0x20, false},
    {SDL_SCANCODE_F, "f", 0x21, false},
    {SDL_SCANCODE_G, "g", 0x22, false},
    {SDL_SCANCODE_H, "h", 0x23, false},
    {SDL_SCANCODE_J, "j", 0x24, false},
    {SDL_SCANCODE_K, "k", 0x25, false},
    {SDL_SCANCODE_L, "l", 0x26, false},
    {SDL_SCANCODE_SEMICOLON, "semicolon", 0x27, false},
    {SDL_SCANCODE_APOSTROPHE, "apostrophe", 0x28, false},
    {SDL_SCANCODE_GRAVE, "grave", 0x29, false},
    {SDL_SCANCODE_LSHIFT, "shift", 0x2A, false},
    {SDL_SCANCODE_BACKSLASH, "backslash", 0x2B, false},
    {SDL_SCANCODE_Z, "z", 0x2C, false},
    {SDL_SCANCODE_X, "x", 0x2D, false},
    {SDL_SCANCODE_C, "c", 0x2E, false},
    {SDL_SCANCODE_V, "v", 0x2F, false},
    {SDL_SCANCODE_B, "b", 0x30, false},
    {SDL_SCANCODE_N, "n", 0x31, false},
    {SDL_SCANCODE_M, "m", 0x32, false},
    {SDL_SCANCODE_COMMA, "comma", 0x33, false},
    {SDL_SCANCODE_PERIOD, "period", 0x34, false},
    {SDL_SCANCODE_SLASH, "slash", 0x35, false},
    {SDL_SCANCODE_RSHIFT, "rshift", 0x36, false},
    {SDL_SCANCODE_KP_MULTIPLY, "kp_multiply", 0x37, false},
    {SDL_SCANCODE_LALT, "alt", 0x38, false},
    {SDL_SCANCODE_SPACE, "space", 0x39, false},
    {SDL_SCANCODE_CAPSLOCK, "capslock", 0x3A, false},
    {SDL_SCANCODE_F1, "f1", 0x3B, false},
    {SDL_SCANCODE_F2, "f2", 0x3C, false},
    {SDL_SCANCODE_F3, "f3", 0x3D, false},
    {SDL_SCANCODE_F4, "f4", 0x3E, false},
    {SDL_SCANCODE_F5, "f5", 0x3F, false},
    {SDL_SCANCODE_F6, "f6", 0x40, false},
    {SDL_SCANCODE_F7, "f7", 0x41, false},
    {SDL_SCANCODE_F8, "f8", 0x42, false},
    {SDL_SCANCODE_F9, "f9", 0x43, false},
    {SDL_SCANCODE_F10, "f10", 0x44, false},
    {SDL_SCANCODE_NUMLOCKCLEAR, "numlock", 0x45, false},
    {SDL_SCANCODE_SCROLLLOCK, "scrolllock", 0x46, false},
    {SDL_SCANCODE_KP_7, "kp7", 0x47, false},
    {SDL_SCANCODE_KP_8, "kp8", 0x48, false},
    {SDL_SCANCODE_KP_9, "kp9", 0x49, false},
    {SDL_SCANCODE_KP_MINUS, "kp_minus", 0x4A, false},
    {SDL_SCANCODE_KP_4, "kp4", 0x4B, false},
    {SDL_SCANCODE_KP_5, "kp5", 0x4C, false},
    {SDL_SCANCODE_KP_6, "kp6", 0x4D, false},
    {SDL_SCANCODE_KP_PLUS, "kp_plus", 0x4E, false},
    {SDL_SCANCODE_KP_1, "kp1", 0x4F, false},
    {SDL_SCANCODE_KP_2, "kp2", 0x50, false},
    {SDL_SCANCODE_KP_3, "kp3", 0x51, false},
    {SDL_SCANCODE_KP_0, "kp0", 0x52, false},
    {SDL_SCANCODE_KP_PERIOD, "kp_period", 0x53, false},
    {SDL_SCANCODE_F11, "f11", 0x57, false},
    {SDL_SCANCODE_F12, "f12", 0x58, false},
    {SDL_SCANCODE_KP_ENTER, "kp_enter", 0x1C, true},
    {SDL_SCANCODE_RCTRL, "rctrl", 0x1D, true},
    {SDL_SCANCODE_KP_DIVIDE, "kp_divide", 0x35, true},
    {SDL_SCANCODE_RALT, "ralt", 0x38, true},
    {SDL_SCANCODE_HOME, "home", 0x47, true},
    {SDL_SCANCODE_UP, "up", 0x48, true},
    {SDL_SCANCODE_PAGEUP, "pageup", 0x49, true},
    {SDL_SCANCODE_LEFT, "left", 0x4B, true},
    {SDL_SCANCODE_RIGHT, "right", 0x4D, true},
    {SDL_SCANCODE_END, "end", 0x4F, true},
    {SDL_SCANCODE_DOWN, "down", 0x50, true},
    {SDL_SCANCODE_PAGEDOWN, "pagedown", 0x51, true},
    {SDL_SCANCODE_INSERT, "insert", 0x52, true},
    {SDL_SCANCODE_DELETE, "delete", 0x53, true},
};

}  // namespace

// Gives the make code only; a caller that reports a release sets bit 7 itself, so Esc goes from
// 0x01 to 0x81.
std::optional<ScanCode> ToScanCode(SDL_Scancode key) {
  for (const Entry& e : kKeys) {
    if (e.key == key) return ScanCode{e.code, e.extended};
  }
  return std::nullopt;
}

std::optional<ScanCode> ScanCodeByName(std::string_view name) {
  std::string lower(name);
  // Taking unsigned char matters: std::tolower is undefined for negative values other than EOF,
  // which a plain char above 127 can be.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  // Long spellings are mapped after lowering, so "Escape" and "ESCAPE" both end at the "esc" row.
  if (lower == "escape") lower = "esc";
  if (lower == "return") lower = "enter";
  for (const Entry& e : kKeys) {
    // Compares the whole text, so "f1" does not stop at "f10", and "7" finds the main row while
    // "kp7" finds the keypad. Spaces are not trimmed: " a" matches nothing.
    if (lower == e.name) return ScanCode{e.code, e.extended};
  }
  return std::nullopt;
}

}  // namespace app
