// The BIOS's keyboard: INT 09h turns the scan code at port 0x60 into a key (scan code and
// character, US layout) in the 16-key buffer of the data area, keeping the shift states; INT 16h
// takes keys out of it.
#include "platform/host/bios.h"
#include "platform/host/bios_data.h"
#include "platform/host/machine.h"

namespace host {

namespace {

// Characters of the main block by make code: unshifted, shifted. 0 = no character.
struct KeyChars {
  char normal;
  char shifted;
};
constexpr KeyChars kMainBlock[0x3A] = {
    {0, 0},     {27, 27},    {'1', '!'}, {'2', '@'}, {'3', '#'}, {'4', '$'},  {'5', '%'},
    {'6', '^'}, {'7', '&'},  {'8', '*'}, {'9', '('}, {'0', ')'}, {'-', '_'},  {'=', '+'},
    {8, 8},     {9, 0},      {'q', 'Q'}, {'w', 'W'}, {'e', 'E'}, {'r', 'R'},  {'t', 'T'},
    {'y', 'Y'}, {'u', 'U'},  {'i', 'I'}, {'o', 'O'}, {'p', 'P'}, {'[', '{'},  {']', '}'},
    {13, 13},   {0, 0},      {'a', 'A'}, {'s', 'S'}, {'d', 'D'}, {'f', 'F'},  {'g', 'G'},
    {'h', 'H'}, {'j', 'J'},  {'k', 'K'}, {'l', 'L'}, {';', ':'}, {'\'', '"'}, {'`', '~'},
    {0, 0},     {'\\', '|'}, {'z', 'Z'}, {'x', 'X'}, {'c', 'C'}, {'v', 'V'},  {'b', 'B'},
    {'n', 'N'}, {'m', 'M'},  {',', '<'}, {'.', '>'}, {'/', '?'}, {0, 0},      {'*', '*'},
    {0, 0},     {' ', ' '},
};
// The keypad from 0x47 (7) to 0x53 (.): its characters with Num Lock on.
constexpr char kKeypad[] = "789-456+1230.";

constexpr uint8_t kLeftShift = 0x2A, kRightShift = 0x36, kCtrlKey = 0x1D, kAltKey = 0x38;
constexpr uint8_t kCapsKey = 0x3A, kNumKey = 0x45, kPrefix = 0xE0;

}  // namespace

void Bios::PutKey(uint16_t key) {
  uint8_t* mem = machine_.memory();
  const uint16_t start = bda::Get16(mem, bda::kBufferStart);
  const uint16_t end = bda::Get16(mem, bda::kBufferEnd);
  const uint16_t tail = bda::Get16(mem, bda::kBufferTail);
  uint16_t next = uint16_t(tail + 2);
  if (next >= end) next = start;
  if (next == bda::Get16(mem, bda::kBufferHead)) return;  // full: the BIOS beeps and drops it
  bda::Put16(mem, 0x400u + tail, key);
  bda::Put16(mem, bda::kBufferTail, next);
}

bool Bios::TakeBufferedKey(uint16_t* key) {
  uint8_t* mem = machine_.memory();
  const uint16_t head = bda::Get16(mem, bda::kBufferHead);
  if (head == bda::Get16(mem, bda::kBufferTail)) return false;
  // The pointers live in the data area, where a program may write: keep them inside it.
  if (head < 0x1E || head > 0xFE) {
    bda::Put16(mem, bda::kBufferHead, bda::Get16(mem, bda::kBufferTail));
    return false;
  }
  *key = bda::Get16(mem, 0x400u + head);
  uint16_t next = uint16_t(head + 2);
  if (next >= bda::Get16(mem, bda::kBufferEnd)) next = bda::Get16(mem, bda::kBufferStart);
  bda::Put16(mem, bda::kBufferHead, next);
  return true;
}

void Bios::KeyboardInterrupt() {
  const uint8_t code = machine_.PortIn8(0x60);
  uint8_t* mem = machine_.memory();
  uint8_t& shift = mem[bda::kShiftFlags];
  uint8_t& flags = mem[bda::kKeyFlags];
  if (code == kPrefix) {
    flags |= 0x02;
    return;
  }
  const bool extended = flags & 0x02;
  flags &= uint8_t(~0x02);
  const bool release = code & 0x80;
  const uint8_t make = code & 0x7F;
  auto hold = [&](uint8_t bit) { shift = release ? uint8_t(shift & ~bit) : uint8_t(shift | bit); };
  switch (make) {
    case kLeftShift:
      if (!extended) hold(bda::kShiftLeft);  // E0 2A is a fake shift around other keys
      return;
    case kRightShift:
      if (!extended) hold(bda::kShiftRight);
      return;
    case kCtrlKey:
      hold(bda::kCtrl);
      return;
    case kAltKey:
      hold(bda::kAlt);
      return;
    case kCapsKey:
      if (!release) shift ^= bda::kCapsLock;
      return;
    case kNumKey:
      if (!release && !extended) shift ^= bda::kNumLock;
      return;
    default:
      break;
  }
  if (release) return;
  const bool shifted = shift & (bda::kShiftLeft | bda::kShiftRight);
  uint8_t character = 0;
  if (extended) {
    // The grey keys: Enter and / of the keypad type; the cursor block gives 0xE0.
    character = make == 0x1C ? 13 : make == 0x35 ? '/' : 0xE0;
  } else if (make < sizeof kMainBlock / sizeof kMainBlock[0]) {
    const KeyChars k = kMainBlock[make];
    const bool letter = k.normal >= 'a' && k.normal <= 'z';
    const bool upper = letter ? shifted != bool(shift & bda::kCapsLock) : shifted;
    character = uint8_t(upper ? k.shifted : k.normal);
    if ((shift & bda::kCtrl) && letter) character = uint8_t(k.normal - 'a' + 1);
  } else if (make >= 0x47 && make <= 0x53) {
    const bool digits = bool(shift & bda::kNumLock) != shifted;
    const char c = kKeypad[make - 0x47];
    if (digits || c == '-' || c == '+') character = uint8_t(c);
  }
  if (shift & bda::kAlt) character = 0;
  PutKey(uint16_t(make << 8 | character));
}

}  // namespace host
