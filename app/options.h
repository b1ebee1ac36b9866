// The native program's command line: options start with "--"; every other argument goes to the
// DOS program's command tail, as DOS would pass it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/time.h"

namespace app {

// A scan code sent to the keyboard at a virtual time.
struct ScheduledCode {
  host::Time time;
  uint8_t code;
};

struct Options {
  bool help = false;
  bool version = false;
  bool headless = false;
  bool fullscreen = false;
  bool integerScaling = false;
  std::filesystem::path dosDirectory = ".";
  std::string commandTail;
  std::string menuKeys;  // answers to the BIOS key wait, before the terminal
  std::vector<ScheduledCode> codes;
  std::optional<std::filesystem::path> framesDirectory;
  std::vector<std::pair<uint64_t, uint64_t>> frameRanges;  // inclusive; empty = every frame
  uint32_t freeParagraphs = 0;
  host::Time timeLimit = host::kNever;
  // The sound card: a Gravis Ultrasound at this port and IRQ, or none.
  bool gus = true;
  uint16_t gusPort = 0x240;
  int gusIrq = 5;
  std::optional<std::filesystem::path> wavPath;  // the card's output as a WAV file
};

// Parses argv; on a bad option returns nothing and sets error to a one-line message.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error);
std::string UsageText();
// "12.5s", "500ms", "300f" (frames of the 70 Hz display) to virtual time.
std::optional<host::Time> ParseWhen(const std::string& text);

}  // namespace app
