#include "app/options.h"

#include <charconv>
#include <cmath>

#include "app/scancodes.h"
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
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    begin += 2;
  }
  const auto [ptr, ec] = std::from_chars(begin, end, value, base);
  if (ec != std::errc() || ptr != end || begin == end) return std::nullopt;
  return value;
}

bool ParseFrameRanges(const std::string& text, Options* options) {
  if (text == "all") return true;
  size_t start = 0;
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
    if (const uint8_t make = host::KeyboardController::MakeCodeFor(uint8_t(c))) {
      codes.push_back({at, make});
      codes.push_back({at + kKeyHold, uint8_t(make | 0x80)});
    }
    at += kTypedMenuStep;
  }
  return codes;
}

std::optional<host::Time> ParseWhen(const std::string& text) {
  auto number = [&](size_t suffix) -> std::optional<double> {
    const std::string digits = text.substr(0, text.size() - suffix);
    double value = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || ptr != digits.data() + digits.size() || digits.empty() ||
        !(value >= 0) || value > 1e7) {
      return std::nullopt;
    }
    return value;
  };
  if (text.size() > 2 && text.ends_with("ms")) {
    if (auto v = number(2)) return host::Time(std::llround(*v * 1e9));
  } else if (text.size() > 1 && text.ends_with("s")) {
    if (auto v = number(1)) return host::Time(std::llround(*v * 1e12));
  } else if (text.size() > 1 && text.ends_with("f")) {
    if (auto v = ParseUnsigned(text.substr(0, text.size() - 1))) {
      if (*v > 1'000'000'000) return std::nullopt;
      return host::ScaledTime(*v * kFrameDots, 1, kDotClock);
    }
  }
  return std::nullopt;
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error) {
  Options options;
  for (const std::string& arg : args) {
    if (!arg.starts_with("--")) {
      options.commandTail += " " + arg;
      continue;
    }
    const size_t eq = arg.find('=');
    const std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
    const bool hasValue = eq != std::string::npos;
    const std::string value = hasValue ? arg.substr(eq + 1) : std::string();
    auto bad = [&](const std::string& why) {
      *error = "option --" + name + ": " + why;
      return std::nullopt;
    };
    auto flag = [&](bool* target) {
      if (hasValue) return false;
      *target = true;
      return true;
    };
    if (name == "help") {
      if (!flag(&options.help)) return bad("takes no value");
    } else if (name == "version") {
      if (!flag(&options.version)) return bad("takes no value");
    } else if (name == "headless") {
      if (!flag(&options.headless)) return bad("takes no value");
    } else if (name == "fullscreen") {
      if (!flag(&options.fullscreen)) return bad("takes no value");
    } else if (name == "integer-scale") {
      if (!flag(&options.integerScaling)) return bad("takes no value");
    } else if (name == "text-window") {
      if (!flag(&options.textWindow)) return bad("takes no value");
    } else if (name == "dir") {
      if (value.empty()) return bad("needs a directory");
      options.dosDirectory = value;
      options.dosDirectoryGiven = true;
    } else if (name == "record") {
      if (value.empty()) return bad("needs a file name (show.mp4, show.mkv) or a folder");
      options.recordPath = value;
    } else if (name == "video-size") {
      const size_t x = value.find('x');
      const auto w = x == std::string::npos ? std::nullopt : ParseUnsigned(value.substr(0, x));
      const auto h = x == std::string::npos ? std::nullopt : ParseUnsigned(value.substr(x + 1));
      if (!w || !h || *w < 16 || *h < 16 || *w > 7680 || *h > 4320 || (*w & 1) || (*h & 1)) {
        return bad("needs WIDTHxHEIGHT, even, from 16x16 to 7680x4320 (for example 960x720)");
      }
      options.videoWidth = int(*w);
      options.videoHeight = int(*h);
    } else if (name == "menu") {
      if (!hasValue) return bad("needs the keys to answer with, for example --menu=2");
      options.menuKeys += value;
    } else if (name == "key" || name == "scan") {
      const size_t colon = value.find(':');
      if (colon == std::string::npos) return bad("needs WHEN:KEY, for example 12s:esc");
      const auto when = ParseWhen(value.substr(0, colon));
      if (!when) return bad("bad time '" + value.substr(0, colon) + "' (use 12s, 500ms or 300f)");
      const std::string what = value.substr(colon + 1);
      options.keysGiven = true;
      if (name == "scan") {
        const auto code = ParseUnsigned(what);
        if (!code || *code > 0xFF) return bad("bad scan code '" + what + "'");
        options.codes.push_back({*when, uint8_t(*code)});
      } else {
        const auto code = ScanCodeByName(what);
        if (!code) return bad("unknown key '" + what + "'");
        if (code->extended) options.codes.push_back({*when, 0xE0});
        options.codes.push_back({*when, code->code});
        if (code->extended) options.codes.push_back({*when + kKeyHold, 0xE0});
        options.codes.push_back({*when + kKeyHold, uint8_t(code->code | 0x80)});
      }
    } else if (name == "frames-dir") {
      if (value.empty()) return bad("needs a directory");
      options.framesDirectory = value;
    } else if (name == "frames") {
      if (!ParseFrameRanges(value, &options)) return bad("bad frame list '" + value + "'");
    } else if (name == "free-memory") {
      const auto v = ParseUnsigned(value);
      if (!v || *v == 0 || *v > 0xFFFF) return bad("needs a paragraph count from 1 to 65535");
      options.freeParagraphs = uint32_t(*v);
    } else if (name == "time-limit") {
      const auto when = ParseWhen(value);
      if (!when) return bad("bad time '" + value + "' (use 90s, 500ms or 3000f)");
      options.timeLimit = *when;
      options.timeLimitGiven = true;
    } else if (name == "gus-port") {
      const auto v = ParseUnsigned(value);
      if (!v || *v < 0x210 || *v > 0x270 || (*v & 15)) {
        return bad("needs a port from 0x210 to 0x270 in steps of 0x10");
      }
      options.gusPort = uint16_t(*v);
    } else if (name == "gus-irq") {
      const auto v = ParseUnsigned(value);
      if (!v || (*v != 2 && *v != 3 && *v != 5 && *v != 7 && *v != 11 && *v != 12 && *v != 15)) {
        return bad("needs one of the card's lines: 2, 3, 5, 7, 11, 12 or 15");
      }
      options.gusIrq = int(*v);
    } else if (name == "no-gus") {
      bool none = false;
      if (!flag(&none)) return bad("takes no value");
      options.gus = false;
    } else if (name == "wav") {
      if (value.empty()) return bad("needs a file name");
      options.wavPath = value;
    } else {
      *error = "unknown option " + arg.substr(0, eq) + " (see --help)";
      return std::nullopt;
    }
  }
  if (options.wavPath && !options.gus) {
    *error = "option --wav: there is no card to record with --no-gus";
    return std::nullopt;
  }
  if (options.recordPath && options.wavPath) {
    *error = "option --wav: --record writes the sound itself";
    return std::nullopt;
  }
  if (options.recordPath && options.textWindow) {
    *error = "option --text-window: --record runs without a window";
    return std::nullopt;
  }
  if (options.recordPath) {
    options.headless = true;
    if (options.menuKeys.empty() && !options.keysGiven) options.menuKeys = kRecordMenuKeys;
    if (!options.keysGiven) {
      options.codes.push_back({kRecordEscape, 0x01});
      options.codes.push_back({kRecordEscape + kKeyHold, 0x81});
    }
    if (!options.timeLimitGiven) options.timeLimit = kRecordTimeLimit;
  }
  return options;
}

std::string UsageText() {
  return "Usage: zorva [OPTION]... [SWITCH]...\n"
         "Runs ZORVA, the invitation to The Velmora Party 96, on an emulated PC with a VGA and\n"
         "a Gravis Ultrasound: in a window, headless, or recorded into a video.\n"
         "\n"
         "DOS switches (given to the program on its command line, as DOS would):\n"
         "  -3D                 no 3D bars\n"
         "  -S                  no starfield\n"
         "  -?                  the program's own usage text\n"
         "\n"
         "Window and text screen:\n"
         "  --fullscreen        start in fullscreen (F11 or Alt+Enter toggles it)\n"
         "  --integer-scale     whole multiples of the VGA's pixels instead of a 4:3 picture\n"
         "  --text-window       the text screen in the window, even when there is a terminal\n"
         "                      (the default without one, as from a desktop launcher)\n"
         "  In the window: Esc ends the show, any other key turns the page, F12 saves a\n"
         "  screenshot (zorva-NNNNNN.png in the current directory).\n"
         "\n"
         "Recording:\n"
         "  --record=FILE       run headless, as fast as the machine allows, and write the show\n"
         "                      with its sound: FILE.mp4 (H.264, AAC), FILE.mkv (FFV1, FLAC) or\n"
         "                      a folder of PNG frames with sound.wav. Without --menu, --key or\n"
         "                      --scan the menu is answered 1, 4, 3 (the card at 240h, IRQ 5)\n"
         "                      and Esc comes at 167s: the whole show to its end picture.\n"
         "  --video-size=WxH    the recording's frame size (default 960x720, 4:3)\n"
         "\n"
         "Input and run:\n"
         "  --menu=KEYS         answer the sound menu with KEYS (2 = no sound; 143 = card at\n"
         "                      port 240h, IRQ 5)\n"
         "  --key=WHEN:KEY      press KEY (esc, space, enter, a, 1, f1, ...) at virtual time WHEN\n"
         "  --scan=WHEN:CODE    send a raw scan code (0x81 = Esc released) at WHEN\n"
         "  --time-limit=WHEN   stop when the virtual clock reaches WHEN\n"
         "  --headless          no window, no sound device, no waiting\n"
         "  --dir=DIR           the DOS current directory, where zorva.dat is read (default:\n"
         "                      the current directory, else the installed data file)\n"
         "  --frames-dir=DIR    write every retrace's frame as a PNG file into DIR\n"
         "  --frames=LIST       which frames: all, or a list like 0,100,200-300\n"
         "  --free-memory=N     leave N free paragraphs once the program has shrunk its block\n"
         "\n"
         "Sound card:\n"
         "  --gus-port=PORT     the Gravis Ultrasound's base port (0x210-0x270, default 0x240)\n"
         "  --gus-irq=IRQ       its IRQ latch at power-on (2, 3, 5, 7, 11, 12, 15; default 5);\n"
         "                      the program picks the line it uses, as on the real card\n"
         "  --no-gus            no sound card in the machine\n"
         "  --wav=FILE          write the card's output to FILE (16-bit stereo, 44,100 Hz)\n"
         "\n"
         "  --help              this text\n"
         "  --version           the version\n"
         "\n"
         "WHEN is 12.5s, 500ms or 300f (frames of the 70 Hz display since power-on).\n"
         "Exit status: the DOS program's (0 after the show), 2 for a bad option, 124 when the\n"
         "time limit stopped the show, 1 for other failures.\n";
}

}  // namespace app
