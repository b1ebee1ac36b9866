/*
 * Turns the command line into an Options value and prints the help, both from one table of option
 * rows. Each argument that starts with two dashes is looked up by name and handed to its row's
 * function, which checks the text and stores the result; other arguments are collected for the DOS
 * program. Once the arguments are read, a last step refuses combinations that contradict each
 * other and sets up a recording's defaults. Errors travel as optional strings, where an empty
 * optional means success, and the first one ends the parsing.
 */
#include "app/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "app/exit_status.h"
#include "app/scancodes.h"
#include "platform/host/gf1.h"
#include "platform/host/keyboard.h"

namespace app {

namespace {

// One frame of the 400-line modes: 800 x 449 dots of the 25.175 MHz clock.
constexpr uint64_t kFrameDots = 800 * 449;
constexpr uint64_t kDotClock = 25175000;

std::optional<uint64_t> ParseUnsigned(const std::string& text) {
  uint64_t value = 0;
  int base = 10;
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  // Only a 0x prefix with something after it selects base 16: 0x10 is 16, while 010 is decimal 10.
  // A bare 0x stays in base 10, stops at the x and is refused below.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    begin += 2;
  }
  const auto [ptr, ec] = std::from_chars(begin, end, value, base);
  // The whole text has to be the number: trailing characters, a sign, an empty text and a value
  // beyond 64 bits all give nothing.
  if (ec != std::errc() || ptr != end || begin == end) return std::nullopt;
  return value;
}

bool ParseFrameRanges(const std::string& text, Options* options) {
  // Clearing first makes a second list replace the earlier one. The word all leaves the list
  // empty.
  options->frameRanges.clear();
  if (text == "all") return true;
  size_t start = 0;
  // The comparison includes the end of the text, so a list that ends in a comma, such as 5, with
  // nothing after it, yields one more empty item and is refused. The list 0,100,200-300 becomes
  // the pairs (0,0), (100,100) and (200,300).
  while (start <= text.size()) {
    const size_t comma = text.find(',', start);
    const std::string item =
        text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    const size_t dash = item.find('-');
    const auto first = ParseUnsigned(item.substr(0, dash));
    const auto last = dash == std::string::npos ? first : ParseUnsigned(item.substr(dash + 1));
    if (!first || !last || *last < *first) return false;
    options->frameRanges.emplace_back(*first, *last);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return true;
}

}  // namespace

std::vector<ScheduledCode> TypedKeys(const std::string& keys) {
  std::vector<ScheduledCode> codes;
  host::Time at = kTypedMenuStart;
  for (const char c : keys) {
    // A character without a make code sends nothing. For the others the release is the make code
    // with its top bit set, so 0x01 is released by 0x81.
    if (const uint8_t make = host::KeyboardController::MakeCodeFor(uint8_t(c))) {
      codes.push_back({at, make});
      codes.push_back({at + kKeyHold, uint8_t(make | 0x80)});
    }
    // The time moves on even for a character that sent nothing, so a key's time depends only on
    // its position in the text.
    at += kTypedMenuStep;
  }
  return codes;
}

std::optional<host::Time> ParseWhen(const std::string& text) {
  auto number = [&](size_t suffix) -> std::optional<double> {
    const std::string digits = text.substr(0, text.size() - suffix);
    double value = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Written as a negated comparison, the test refuses NaN as well as negative numbers. The upper
    // bound applies to the number before its unit, so it allows 10,000,000 s but only 10,000 s
    // when given in milliseconds.
    if (ec != std::errc() || ptr != digits.data() + digits.size() || digits.empty() ||
        !(value >= 0) || value > 1e7) {
      return std::nullopt;
    }
    return value;
  };
  // Up to 10,000,000 s is up to 10^19 ps: beyond a signed 64-bit rounding, inside the clock.
  if (text.size() > 2 && text.ends_with("ms")) {
    // Times are in picoseconds: 500ms becomes 500 x 10^9. This suffix has to be tested before the
    // plain s, since 500ms ends in s as well.
    if (auto v = number(2)) return host::Time(std::round(*v * 1e9));
  } else if (text.size() > 1 && text.ends_with("s")) {
    if (auto v = number(1)) return host::Time(std::round(*v * 1e12));
  } else if (text.size() > 1 && text.ends_with("f")) {
    if (auto v = ParseUnsigned(text.substr(0, text.size() - 1))) {
      // The bound keeps the product in 64 bits: 10^9 frames of 359,200 dots are about 3.6 x 10^14
      // dots. For 300f the product is 107,760,000 dots, about 4.28 s at the dot clock. Only whole
      // frames are accepted.
      if (*v > 1'000'000'000) return std::nullopt;
      return host::ScaledTime(*v * kFrameDots, 1, kDotClock);
    }
  }
  return std::nullopt;
}

namespace {

// Options that are switches: the value is never looked at (the parser refuses one).
template <bool Options::*field>
std::optional<std::string> Set(const std::string&, Options& options) {
  // The field is a template argument, so each switch gets a plain function of its own that the
  // table can point to.
  options.*field = true;
  return std::nullopt;
}

// Splits WHEN from the key or code at the first colon and appends to the codes. A raw code is sent
// once, as it stands, and its release needs an option of its own; a named key gets its press and
// its release, so 12s:esc gives 0x01 at 12 s and 0x81 when kKeyHold has passed.
std::optional<std::string> TakeKey(const std::string& value, Options& options, bool raw) {
  const size_t colon = value.find(':');
  if (colon == std::string::npos) {
    return raw ? "needs WHEN:CODE, for example 12s:0x01" : "needs WHEN:KEY, for example 12s:esc";
  }
  const auto when = ParseWhen(value.substr(0, colon));
  if (!when) return "bad time '" + value.substr(0, colon) + "' (use 12s, 500ms or 300f)";
  const std::string what = value.substr(colon + 1);
  // Complete reads this flag: with keys of the user's own, a recording gets neither the default
  // menu answer nor the automatic Esc.
  options.keysGiven = true;
  if (raw) {
    const auto code = ParseUnsigned(what);
    if (!code || *code > 0xFF) return "bad scan code '" + what + "'";
    options.codes.push_back({*when, uint8_t(*code)});
    return std::nullopt;
  }
  const auto code = ScanCodeByName(what);
  if (!code) return "unknown key '" + what + "'";
  // An extended key sends the prefix byte 0xE0 before its press and again before its release, four
  // codes in all. Prefix and code carry the same time, so their order in the list is what keeps
  // them apart.
  if (code->extended) options.codes.push_back({*when, 0xE0});
  options.codes.push_back({*when, code->code});
  if (code->extended) options.codes.push_back({*when + kKeyHold, 0xE0});
  options.codes.push_back({*when + kKeyHold, uint8_t(code->code | 0x80)});
  return std::nullopt;
}

using Group = OptionRow::Group;

// A row holds the name without its dashes, the placeholder for the value (null for a switch), the
// help group, the help text, the function that takes the value and, for options that add up, a
// final true. ParseOptions and UsageText both read these rows, and their order here is the order
// within a group's help. A help text must not be empty or end in a newline, as UsageText would
// then leave its last line open.
const OptionRow kOptionTable[] = {
    // The window and the text screen.
    {"fullscreen", nullptr, Group::kWindow, "start in fullscreen (F11 or Alt+Enter toggles it)",
     &Set<&Options::fullscreen>},
    {"integer-scale", nullptr, Group::kWindow,
     "the largest whole multiple of the VGA's pixels that fits: square\n"
     "pixels, a 4:5 picture (without it, the VGA monitor's 4:3)",
     &Set<&Options::integerScaling>},
    {"text-window", nullptr, Group::kWindow,
     "the text screen in the window, even when there is a terminal\n"
     "(the default without one, as from a desktop launcher)",
     &Set<&Options::textWindow>},

    // The host's sound device.
    {"audio-device", "NAME", Group::kSound,
     "play on the sound device NAME instead of the system's default",
     [](const std::string& value, Options& o) -> std::optional<std::string> {
       // A missing value arrives as an empty string, so this test catches the option both without
       // an equals sign and with nothing after it.
       if (value.empty()) return "needs a device's name (--list-audio-devices lists them)";
       o.audioDevice = value;
       // Recorded apart from the name so that Complete can refuse the option in a run that opens
       // no sound device.
       o.audioDeviceGiven = true;
       return std::nullopt;
     }},
    {"list-audio-devices", nullptr, Group::kSound, "print the sound devices' names, one a line",
     &Set<&Options::listAudioDevices>},
    {"sound-report", nullptr, Group::kSound,
     "at the end, say how long the sound waited at most between the\n"
     "emulated card and the device, and how often the device ran dry",
     &Set<&Options::soundReport>},
    {"volume", "0..100", Group::kSound,
     "the sound device's volume in per cent (default 100; + and - in the\n"
     "window change it); the card and the recordings are not touched",
     [](const std::string& value, Options& o) -> std::optional<std::string> {
       const auto v = ParseUnsigned(value);
       if (!v || *v > 100) return "needs a volume from 0 to 100";
       o.volume = int(*v);
       o.volumeGiven = true;
       return std::nullopt;
     }},

    // The recorder.
    {"record", "FILE", Group::kRecording,
     "run headless, as fast as the machine allows, and write the show\n"
     "with its sound: FILE.mp4 (H.264, AAC), FILE.mkv (FFV1, FLAC) or\n"
     "a folder of PNG frames with sound.wav. Without --menu, --key or\n"
     "--scan the menu is answered 1, 4, 3 (the card at 240h, IRQ 5),\n"
     "and without --key or --scan Esc comes once the writer has typed\n"
     "its last page: the whole show to its end picture.",
     [](const std::string& value, Options& o) -> std::optional<std::string> {
       if (value.empty()) return "needs a file name (show.mp4, show.mkv) or a folder";
       o.recordPath = value;
       return std::nullopt;
     }},
    {"overwrite", nullptr, Group::kRecording,
     "record into a folder that holds files already: the frames and\n"
     "sound.wav of a recording before are removed, nothing else",
     &Set<&Options::overwrite>},
    {"video-size", "WxH", Group::kRecording, "the recording's frame size (default 960x720, 4:3)",
     [](const std::string& value, Options& o) -> std::optional<std::string> {
       // The first x splits the size, so 960x720 gives 960 and 720. A width in hexadecimal cannot
       // be written, because the x of its 0x would be taken as the separator.
       const size_t x = value.find('x');
       const auto w = x == std::string::npos ? std::nullopt : ParseUnsigned(value.substr(0, x));
       const auto h = x == std::string::npos ? std::nullopt : ParseUnsigned(value.substr(x + 1));
       // The low bit marks an odd number, so 961x720 is refused. The bounds are checked on the
       // 64-bit values, before the casts below narrow them.
       if (!w || !h || *w < 16 || *h < 16 || *w > 7680 || *h > 4320 || (*w & 1) || (*h & 1)) {
         return "needs WIDTHxHEIGHT, even, from 16x16 to 7680x4320 (for example 960x720)";
       }
       o.videoWidth = int(*w);
       o.videoHeight = int(*h);
       return std::nullopt;
     }},

    // Input and the run.
    {"menu", "KEYS", Group::kInput,
     "answer the sound menu with KEYS (2 = no sound; 143 = card at\nport 240h, IRQ 5)",
     [](const std::string& value, Options& o) -> std::optional<std::string> {
       if (value.empty()) return "needs the keys to answer with, for example --menu=2";
       o.menuKeys = value;
       return std::nullopt;
     }},
    {"key", "WHEN:KEY", Group::kInput,
     "press KEY (esc, space, enter, a, 1, f1, ...) at virtual time WHEN",
     [](const std::string& value, Options& o) { return TakeKey(value, o, false); }, true},
    {"scan", "WHEN:CODE", Group::kInput, "send a raw scan code (0x81 = Esc released) at WHEN",
     [](const std::string& value, Options& o) { return TakeKey(value, o, true); }, true},
    {"time-limit", "WHEN", Group::kInput, "stop when the virtual clock reaches WHEN",
     [](const std::string& value, Options& o) -> std::optional<std::string> {
       const auto when = ParseWhen(value);
       if (!when) return "bad time '" + value + "' (use 90s, 500ms or 3000f)";
       o.timeLimit = *when;
       // Keeps Complete from putting the recorder's default limit in place of this one. In the
       // main program it also makes a recording that reaches the limit count as completed.
       o.timeLimitGiven = true;
       return std::nullopt;
     }},
    {"headless", nullptr, Group::kInput, "no window, no sound device, no waiting",
     &Set<&Options::headless>},
    {"dir", "DIR", Group::kInput,
     "the DOS current directory, where zorva.dat is read (default:\n"
     "the current directory, else the installed data file)",
     [](const std::string& value, Options& o) -> std::optional<std::string> {
       if (value.empty()) return "needs a directory";
       o.dosDirectory = value;
       // With this flag set, the main program uses the directory as given and does not search for
       // the data folder.
       o.dosDirectoryGiven = true;
       return std::nullopt;
     }},
    {"frames-dir", "DIR", Group::kInput, "write every retrace's frame as a PNG file into DIR",
     [](const std::string& value, Options& o) -> std::optional<std::string> {
       if (value.empty()) return "needs a directory";
       o.framesDirectory = value;
       return std::nullopt;
     }},
    {"frames", "LIST", Group::kInput, "which frames: all, or a list like 0,100,200-300",
     [](const std::string& value, Options& o) -> std::optional<std::string> {
       if (!ParseFrameRanges(value, &o)) return "bad frame list '" + value + "'";
       return std::nullopt;
     }},
    {"free-memory", "N", Group::kInput,
     "leave N free paragraphs once the program has shrunk its block",
     [](const std::string& value, Options& o) -> std::optional<std::string> {
       const auto v = ParseUnsigned(value);
       if (!v || *v == 0 || *v > 0xFFFF) return "needs a paragraph count from 1 to 65535";
       o.freeParagraphs = uint32_t(*v);
       return std::nullopt;
     }},

    // The sound card.
    {"gus-port", "PORT", Group::kCard,
     "pins the Gravis Ultrasound's base port (0x210-0x270); without it\n"
     "the card sits at the port the sound menu's answer names",
     [](const std::string& value, Options& o) -> std::optional<std::string> {
       const auto v = ParseUnsigned(value);
       // The range is tested before the cast to 16 bits: 0x10240 would otherwise be cut to 0x240
       // and pass as a valid port.
       if (!v || *v > 0xFFFF || !host::Gf1::ValidPort(uint16_t(*v))) {
         return "needs a port from 0x210 to 0x270 in steps of 0x10";
       }
       o.gusPort = uint16_t(*v);
       o.gusPortPinned = true;
       return std::nullopt;
     }},
    {"gus-irq", "IRQ", Group::kCard,
     "its IRQ latch at power-on (2, 3, 5, 7, 11, 12, 15; default 5);\n"
     "the program picks the line it uses, as on the real card",
     [](const std::string& value, Options& o) -> std::optional<std::string> {
       const auto v = ParseUnsigned(value);
       // The test against 15 comes before the cast for the same reason: 4294967301 would typically
       // become 5 as an int.
       if (!v || *v > 15 || !host::Gf1::ValidIrq(int(*v))) {
         return "needs one of the card's lines: 2, 3, 5, 7, 11, 12 or 15";
       }
       o.gusIrq = int(*v);
       return std::nullopt;
     }},
    {"no-gus", nullptr, Group::kCard, "no sound card in the machine",
     [](const std::string&, Options& o) -> std::optional<std::string> {
       // This switch clears a field, so it cannot use Set, which stores true.
       o.gus = false;
       return std::nullopt;
     }},
    {"wav", "FILE", Group::kCard, "write the card's output to FILE (16-bit stereo, 44,100 Hz)",
     [](const std::string& value, Options& o) -> std::optional<std::string> {
       if (value.empty()) return "needs a file name";
       o.wavPath = value;
       return std::nullopt;
     }},

    // About the program.
    {"help", nullptr, Group::kProgram, "this text", &Set<&Options::help>},
    {"version", nullptr, Group::kProgram, "the version", &Set<&Options::version>},
};

struct GroupText {
  Group group;
  const char* title;  // before its options
  const char* notes;  // after them
};

// The order of the groups in the help. UsageText prints a row only under its group's entry here,
// so a new group needs a line in this list or its options stay out of the help.
const GroupText kGroups[] = {
    {Group::kWindow, "Window and text screen:\n",
     "  In the window: Esc ends the show, any other key turns the page, Pause or P\n"
     "  pauses the emulated PC and its sound, + and - set the volume, F12 saves a\n"
     "  screenshot (zorva-NNNNNN.png in the current directory). The program sees none\n"
     "  of the window's own keys.\n"},
    {Group::kSound, "Sound device:\n", ""},
    {Group::kRecording, "Recording:\n", ""},
    {Group::kInput, "Input and run:\n", ""},
    {Group::kCard, "Sound card:\n", ""},
    {Group::kProgram, "", ""},
};

constexpr int kHelpColumn = 22;  // where an option's help starts

// Checks the options that only make sense together, and fills in the recorder's script.
std::optional<std::string> Complete(Options& options) {
  // These checks run after the whole command line has been read, so the order in which the options
  // were given does not matter.
  if (options.wavPath && !options.gus) {
    return "option --wav: there is no card to record with --no-gus";
  }
  if (options.recordPath && options.wavPath)
    return "option --wav: --record writes the sound itself";
  if (options.overwrite && !options.recordPath) {
    return "option --overwrite: it is for --record into a folder";
  }
  if (options.recordPath && options.textWindow) {
    return "option --text-window: --record runs without a window";
  }
  const char* windowless = options.recordPath ? "--record" : "--headless";
  // The two flags are needed because the device name and the volume alone do not tell whether the
  // user set them. When both were given, the message names --audio-device.
  if ((options.headless || options.recordPath) &&
      (options.audioDeviceGiven || options.volumeGiven)) {
    return std::string("option ") + (options.audioDeviceGiven ? "--audio-device" : "--volume") +
           ": " + windowless + " plays on no sound device";
  }
  if (options.recordPath) {
    options.headless = true;
    // The default answer is used only when neither menu keys nor timed keys were given. With
    // --menu=2 alone, the menu gets 2 and the automatic Esc stays; with a --key option, both
    // defaults are off.
    if (options.menuKeys.empty() && !options.keysGiven) options.menuKeys = kRecordMenuKeys;
    options.escapeAfterText = !options.keysGiven;
    if (!options.timeLimitGiven) options.timeLimit = kRecordTimeLimit;
    // A recording shows the menu being answered: its answers are typed on the emulated keyboard
    // at their times. (In the window they are typed at once, when the window has opened.)
    const auto typed = TypedKeys(options.menuKeys);
    // Appended after the codes from --key and --scan whatever their times, so the list need not be
    // in time order. Code that wants the last key has to look for the largest time, as the main
    // program's CreateRecorder does.
    options.codes.insert(options.codes.end(), typed.begin(), typed.end());
    // The keys now live in the timed codes; emptying the text keeps them from being there twice.
    options.menuKeys.clear();
  }
  return std::nullopt;
}

}  // namespace

std::span<const OptionRow> OptionTable() {
  return kOptionTable;
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error) {
  Options options;
  for (const std::string& arg : args) {
    if (!arg.starts_with("--")) {
      // Arguments without two dashes, including single-dash switches, go to the DOS program
      // unchecked, each after a space: -3D -S gives a tail that starts with a space, as DOS passes
      // it.
      options.commandTail += " " + arg;
      continue;
    }
    // The first equals sign ends the name, so a value may contain more of them: --dir=a=b sets the
    // directory a=b.
    const size_t eq = arg.find('=');
    const std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
    const auto row = std::find_if(std::begin(kOptionTable), std::end(kOptionTable),
                                  [&](const OptionRow& r) { return name == r.name; });
    if (row == std::end(kOptionTable)) {
      *error = "unknown option " + arg.substr(0, eq) + " (see --help)";
      return std::nullopt;
    }
    const bool hasValue = eq != std::string::npos;
    std::optional<std::string> wrong;
    if (!row->value && hasValue) {
      wrong = "takes no value";
    } else {
      // A missing value is passed on as an empty string, and the row's function words the
      // complaint.
      wrong = row->take(hasValue ? arg.substr(eq + 1) : std::string(), options);
    }
    if (wrong) {
      *error = "option --" + name + ": " + *wrong;
      return std::nullopt;
    }
  }
  if (auto wrong = Complete(options)) {
    *error = *wrong;
    return std::nullopt;
  }
  return options;
}

std::string UsageText() {
  std::string text =
      "Usage: zorva [OPTION]... [SWITCH]...\n"
      "Runs ZORVA, the invitation to The Velmora Party 96, on an emulated PC with a VGA and\n"
      "a Gravis Ultrasound: in a window, headless, or recorded into a video.\n"
      "\n"
      "DOS switches (given to the program on its command line, as DOS would):\n"
      "  -3D                 no 3D bars\n"
      "  -S                  no starfield\n"
      "  -?                  the program's own usage text\n";
  for (const GroupText& group : kGroups) {
    text += "\n";
    text += group.title;
    for (const OptionRow& row : kOptionTable) {
      if (row.group != group.group) continue;
      std::string head = std::string("  --") + row.name;
      if (row.value) head += std::string("=") + row.value;
      // The text so far is padded to the help column, or the help moves to a new line when no
      // space would be left. The option --audio-device=NAME takes 21 columns with its indent and
      // gets one space; --list-audio-devices takes 22 and is followed by a line break.
      head += head.size() < kHelpColumn ? std::string(kHelpColumn - head.size(), ' ')
                                        : "\n" + std::string(kHelpColumn, ' ');
      text += head;
      // Each newline inside the help starts a further line, indented to the same column. The
      // indent is added only when another line follows.
      for (const char* line = row.help; *line;) {
        const char* end = std::strchr(line, '\n');
        const size_t length = end ? size_t(end - line) : std::strlen(line);
        text.append(line, length);
        text += "\n";
        if (!end) break;
        line = end + 1;
        text += std::string(kHelpColumn, ' ');
      }
    }
    text += group.notes;
  }
  // The rule for an option given twice.
  std::string adding;
  // Collected from the table, so the sentence below stays true when a row gains or loses its flag;
  // with the present rows it names --key and --scan.
  for (const OptionRow& row : kOptionTable) {
    if (!row.adds) continue;
    adding += std::string(adding.empty() ? "" : " and ") + "--" + row.name;
  }
  text += "\nAn option given again replaces its earlier value; " + adding + " add one each time.\n";
  text += "WHEN is 12.5s, 500ms or 300f (frames of the 70 Hz display since power-on).\n\n";
  return text + ExitStatusText();
}

}  // namespace app
