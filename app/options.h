// The native program's command line: options start with "--"; every other argument goes to the
// DOS program's command tail, as DOS would pass it. The options are one table (kOptionTable in
// options.cpp) that both parses them and prints --help.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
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
  // The text screen in the window instead of the terminal (the default without a terminal).
  bool textWindow = false;
  std::filesystem::path dosDirectory = ".";
  bool dosDirectoryGiven = false;
  std::string commandTail;
  std::string menuKeys;  // answers to the BIOS key wait, before the terminal
  std::vector<ScheduledCode> codes;
  std::optional<std::filesystem::path> framesDirectory;
  std::vector<std::pair<uint64_t, uint64_t>> frameRanges;  // inclusive; empty = every frame
  uint32_t freeParagraphs = 0;
  host::Time timeLimit = host::kNever;
  // The sound card: a Gravis Ultrasound at this port and IRQ, or none. Unless the port is
  // pinned, the card sits wherever the sound menu's answer puts it.
  bool gus = true;
  uint16_t gusPort = 0x240;
  bool gusPortPinned = false;
  int gusIrq = 5;
  std::optional<std::filesystem::path> wavPath;  // the card's output as a WAV file
  // The host's sound device: which one (empty: the system's default), at what volume.
  std::string audioDevice;
  bool audioDeviceGiven = false;
  int volume = 100;
  bool volumeGiven = false;
  bool listAudioDevices = false;
  bool soundReport = false;
  // The recorder: a video file (or a folder of frames) of the whole run, headless.
  std::optional<std::filesystem::path> recordPath;
  bool overwrite = false;        // a folder of frames that holds files already
  bool escapeAfterText = false;  // the recorder's own script: Esc once the text is shown
  int videoWidth = 960;
  int videoHeight = 720;
  bool timeLimitGiven = false;
  bool keysGiven = false;  // --key or --scan
};

// One row of the option table.
struct OptionRow {
  enum class Group { kWindow, kSound, kRecording, kInput, kCard, kProgram };
  const char* name;   // after the "--"
  const char* value;  // the value's name in --help ("FILE"); nullptr for a switch
  Group group;
  const char* help;  // its lines in --help, "\n" between them
  // Takes the value into options; a message saying what is wrong with the value, or nothing.
  // A switch is called with an empty value. An option given again replaces what it gave before
  // unless `adds` is set.
  std::optional<std::string> (*take)(const std::string& value, Options& options);
  bool adds = false;
};
std::span<const OptionRow> OptionTable();

// The recorder's script when the command line gives none: the card at port 240h, IRQ 5 typed into
// the menu, Esc once the writer has typed its whole text (app/record_script.h), and a time limit
// in case the show never gets there.
constexpr const char* kRecordMenuKeys = "143";
constexpr host::Time kRecordTimeLimit = 600 * host::kSecond;
// Menu answers typed on the emulated keyboard: the first at this time, the rest this far apart.
constexpr host::Time kTypedMenuStart = 1 * host::kSecond;
constexpr host::Time kTypedMenuStep = 600 * host::kMillisecond;
constexpr host::Time kKeyHold = 100 * host::kMillisecond;

// The menu answers as key presses on the emulated keyboard, from kTypedMenuStart on.
std::vector<ScheduledCode> TypedKeys(const std::string& keys);

// Parses argv; on a bad option returns nothing and sets error to a one-line message.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error);
std::string UsageText();
// "12.5s", "500ms", "300f" (frames of the 70 Hz display) to virtual time.
std::optional<host::Time> ParseWhen(const std::string& text);

}  // namespace app
