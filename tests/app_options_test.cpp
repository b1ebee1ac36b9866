// The native program's command line: the recorder's options and its default script, the errors
// of bad options, --help and --version; and the installed program with its data file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/data_location.h"
#include "app/options.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

std::optional<app::Options> Parse(std::vector<std::string> args, std::string* error) {
  return app::ParseOptions(args, error);
}

TEST(Options, BadOptionsSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"--help=1"}, "--help: takes no value"},
      {{"--record="}, "--record: needs a file name"},
      {{"--record"}, "--record: needs a file name"},
      {{"--video-size=640"}, "--video-size: needs WIDTHxHEIGHT"},
      {{"--video-size=641x480"}, "--video-size: needs WIDTHxHEIGHT"},
      {{"--video-size=8x8"}, "--video-size: needs WIDTHxHEIGHT"},
      {{"--video-size=99999x480"}, "--video-size: needs WIDTHxHEIGHT"},
      {{"--key=12s"}, "--key: needs WHEN:KEY"},
      {{"--key=soon:esc"}, "--key: bad time 'soon'"},
      {{"--key=1s:hyperspace"}, "--key: unknown key 'hyperspace'"},
      {{"--scan=1s:0x100"}, "--scan: bad scan code"},
      {{"--time-limit=-3s"}, "--time-limit: bad time"},
      {{"--text-window=yes"}, "--text-window: takes no value"},
      {{"--record=a.mp4", "--wav=a.wav"}, "--record writes the sound itself"},
      {{"--record=a.mp4", "--text-window"}, "--record runs without a window"},
      {{"--volume=101"}, "--volume: needs a volume from 0 to 100"},
      {{"--volume=-1"}, "--volume: needs a volume from 0 to 100"},
      {{"--audio-device="}, "--audio-device: needs a device's name"},
      {{"--headless", "--volume=20"}, "--volume: --headless plays on no sound device"},
      {{"--record=a.mkv", "--audio-device=x"}, "--audio-device: --record plays on no sound"},
      {{"--list-audio-devices=1"}, "--list-audio-devices: takes no value"},
  };
  for (const Case& c : cases) {
    std::string error;
    SCOPED_TRACE(c.args[0]);
    EXPECT_FALSE(Parse(c.args, &error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST(Options, RecordingHasADefaultScript) {
  std::string error;
  const auto plain = Parse({"--record=show.mp4"}, &error);
  ASSERT_TRUE(plain) << error;
  EXPECT_TRUE(plain->headless);
  // The menu's answers 1, 4, 3 typed on the keyboard; Esc once the text has been shown.
  EXPECT_EQ(plain->menuKeys, "");
  ASSERT_EQ(plain->codes.size(), 6u);
  EXPECT_EQ(plain->codes[0].code, 0x02);  // 1 down
  EXPECT_EQ(plain->codes[0].time, app::kTypedMenuStart);
  EXPECT_TRUE(plain->escapeAfterText);
  EXPECT_EQ(plain->timeLimit, app::kRecordTimeLimit);
  EXPECT_EQ(plain->videoWidth, 960);
  EXPECT_EQ(plain->videoHeight, 720);

  // A script of one's own replaces the default one; a menu answer alone keeps the default Esc.
  const auto keyed = Parse({"--record=d", "--key=30s:esc", "--time-limit=40s"}, &error);
  ASSERT_TRUE(keyed) << error;
  EXPECT_EQ(keyed->menuKeys, "");
  EXPECT_EQ(keyed->codes.size(), 2u);
  EXPECT_EQ(keyed->codes[0].time, 30 * host::kSecond);
  EXPECT_FALSE(keyed->escapeAfterText);
  EXPECT_EQ(keyed->timeLimit, 40 * host::kSecond);
  const auto silent = Parse({"--record=d", "--menu=2", "--video-size=320x240"}, &error);
  ASSERT_TRUE(silent) << error;
  EXPECT_EQ(silent->codes.size(), 2u);  // 2 typed
  EXPECT_TRUE(silent->escapeAfterText);
  EXPECT_EQ(silent->videoWidth, 320);
}

// An option given again replaces its earlier value; only the keys add up.
TEST(Options, AnOptionGivenAgainTakesItsLastValueButKeysAddUp) {
  std::string error;
  const auto o = Parse(
      {"--menu=143", "--menu=2", "--frames=1-5", "--frames=7", "--time-limit=9s", "--time-limit=3s",
       "--gus-port=0x220", "--gus-port=0x260", "--key=1s:esc", "--key=2s:space", "--scan=3s:0x81"},
      &error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->menuKeys, "2");
  ASSERT_EQ(o->frameRanges.size(), 1u);
  EXPECT_EQ(o->frameRanges[0], std::make_pair(uint64_t(7), uint64_t(7)));
  EXPECT_EQ(o->timeLimit, 3 * host::kSecond);
  EXPECT_EQ(o->gusPort, 0x260);
  EXPECT_EQ(o->codes.size(), 5u);  // two keys down and up, and one raw code
  EXPECT_NE(app::UsageText().find("An option given again replaces its earlier value"),
            std::string::npos);
}

TEST(Options, TypedMenuKeysGoDownAndUpInTurn) {
  const auto codes = app::TypedKeys("143");
  ASSERT_EQ(codes.size(), 6u);
  const uint8_t makes[] = {0x02, 0x05, 0x04};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(codes[k * 2].code, makes[k]);
    EXPECT_EQ(codes[k * 2 + 1].code, makes[k] | 0x80);
    EXPECT_EQ(codes[k * 2].time, app::kTypedMenuStart + k * app::kTypedMenuStep);
    EXPECT_EQ(codes[k * 2 + 1].time, codes[k * 2].time + app::kKeyHold);
  }
}

struct Result {
  int code;
  std::string out, err;
};

// The program with arguments, in cwd, with its environment changed by `environment` (arguments
// of env(1)).
Result RunProgram(const std::string& arguments, const std::filesystem::path& cwd = ".",
                  const std::string& binary = "", const std::string& environment = "") {
  const char* env = std::getenv("ZORVA_BINARY");
  const std::string program = binary.empty() ? (env ? env : "zorva") : binary;
  TempDir files;
  const auto out = files.path() / "out", err = files.path() / "err";
  const std::string command = "cd '" + cwd.string() + "' && env " + environment + " '" + program +
                              "' " + arguments + " </dev/null >'" + out.string() + "' 2>'" +
                              err.string() + "'";
  const int status = std::system(command.c_str());
  auto slurp = [](const std::filesystem::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
}

TEST(Options, TheProgramAnswersHelpVersionAndBadOptions) {
  const Result help = RunProgram("--help");
  EXPECT_EQ(help.code, 0);
  for (const char* item :
       {"Usage: zorva [OPTION]... [SWITCH]...", "-3D", "-S ", "-?", "--record=FILE",
        "--video-size=WxH", "--fullscreen", "--integer-scale", "--text-window", "--menu=KEYS",
        "--key=WHEN:KEY", "--gus-port=PORT", "--version", "F12"}) {
    EXPECT_NE(help.out.find(item), std::string::npos) << item;
  }
  const Result version = RunProgram("--version");
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out.rfind("zorva ", 0), 0u) << version.out;
  const Result bad = RunProgram("--fulscreen");
  EXPECT_EQ(bad.code, 2);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err, "zorva: unknown option --fulscreen (see --help)\n");
  EXPECT_EQ(RunProgram("--video-size=1x1").code, 2);
}

// An answer that cannot be written is no answer: a full disk is a failure, with the reason.
TEST(Options, HelpAndVersionFailWhenTheirTextCannotBeWritten) {
  const char* env = std::getenv("ZORVA_BINARY");
  const std::string program = env ? env : "zorva";
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    const int status =
        std::system(("'" + program + "' " + option + " >/dev/full 2>/dev/null").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
  }
}

// Without a display the program stops before it asks anything, and says what to use instead.
TEST(Options, WithoutADisplayTheProgramStopsBeforeTheShow) {
  if (!std::filesystem::exists(ZORVA_BUILT_DATA_FILE)) GTEST_SKIP() << "no built data file";
  const std::string data = std::filesystem::path(ZORVA_BUILT_DATA_FILE).parent_path().string();
  for (const char* display : {"-u DISPLAY", "DISPLAY=:7919"}) {
    SCOPED_TRACE(display);
    const Result r = RunProgram("--no-gus --dir=" + data, ".", "",
                                std::string("-u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ") + display);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");  // not even the sound menu
    EXPECT_TRUE(r.err.starts_with("zorva: no window can open: there is no display")) << r.err;
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--record"), std::string::npos) << r.err;
  }
}

// What ends before the show needs no window: over SSH the usage text and the data file's message
// reach the terminal as they do with one.
TEST(Options, WithoutADisplayWhatEndsBeforeTheShowStillSpeaks) {
  if (!std::filesystem::exists(ZORVA_BUILT_DATA_FILE)) GTEST_SKIP() << "no built data file";
  const std::string data = std::filesystem::path(ZORVA_BUILT_DATA_FILE).parent_path().string();
  TempDir empty;
  struct Case {
    std::string arguments;
    int code;
    const char* out;
    const char* err;
  };
  const Case cases[] = {
      {"--dir=" + data + " -?", 0, "Usage switch: ZORVA [SWITCH]", ""},
      {"--dir=" + data + " /?", 0, "Usage switch: ZORVA [SWITCH]", ""},
      {"--dir=" + empty.path().string(), 1, "Data file not found...",
       "zorva: cannot open the data file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Result r = RunProgram(c.arguments, ".", "", "-u DISPLAY -u WAYLAND_DISPLAY");
    EXPECT_EQ(r.code, c.code);
    EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("no window can open"), std::string::npos) << r.err;
  }
}

// The sound system's own complaints (ALSA's, here about a configuration it cannot read) stay off
// the terminal: what the person reads there is the program's word alone.
TEST(Options, TheSoundLibrariesSayNothingOnTheTerminal) {
  if (!std::filesystem::exists(ZORVA_BUILT_DATA_FILE)) GTEST_SKIP() << "no built data file";
  const std::string data = std::filesystem::path(ZORVA_BUILT_DATA_FILE).parent_path().string();
  const Result r = RunProgram("--dir=" + data + " --menu=143 --time-limit=1s", ".", "",
                              "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=alsa "
                              "ALSA_CONFIG_PATH=/nonexistent LSAN_OPTIONS=detect_leaks=0");
  EXPECT_EQ(r.code, 124);
  EXPECT_NE(r.err.find("zorva: no sound: "), std::string::npos) << r.err;
  std::istringstream lines(r.err);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_TRUE(line.starts_with("zorva: ")) << line;
  }
}

TEST(DataLocation, TheInstalledFolderBesideTheProgram) {
  const auto folders = app::DataFolders("/opt/zorva/bin/zorva");
  ASSERT_EQ(folders.size(), 2u);
  EXPECT_EQ(folders[0], ".");
  EXPECT_EQ(folders[1], "/opt/zorva/share/zorva");
  TempDir dir;
  EXPECT_FALSE(app::HasDataFile(dir.path()));
  dir.Write("ZORVA.DAT", {1});  // DOS names have no case
  EXPECT_TRUE(app::HasDataFile(dir.path()));
}

// cmake --install into a prefix of its own: the program, the data file and the desktop entry;
// the installed program started elsewhere finds its data and runs the show.
TEST(Install, TheInstalledProgramFindsItsDataFile) {
  if (!std::filesystem::exists(ZORVA_BUILT_DATA_FILE)) GTEST_SKIP() << "no built data file";
  TempDir prefix, elsewhere;
  const std::string build = std::filesystem::path(ZORVA_BUILT_DATA_FILE).parent_path().string();
  ASSERT_EQ(std::system(("cmake --install '" + build + "' --prefix '" + prefix.path().string() +
                         "' >/dev/null")
                            .c_str()),
            0);
  const auto bin = prefix.path() / "bin" / "zorva";
  ASSERT_TRUE(std::filesystem::exists(bin));
  EXPECT_EQ(std::filesystem::file_size(prefix.path() / "share/zorva/zorva.dat"),
            std::filesystem::file_size(ZORVA_BUILT_DATA_FILE));
  std::ifstream desktop(prefix.path() / "share/applications/zorva.desktop");
  const std::string entry(std::istreambuf_iterator<char>(desktop), {});
  EXPECT_NE(entry.find("[Desktop Entry]"), std::string::npos);
  EXPECT_NE(entry.find("\nExec=zorva\n"), std::string::npos);
  EXPECT_NE(entry.find("\nTerminal=false\n"), std::string::npos);

  // Without the data file the program says so, as on DOS...
  const Result missing = RunProgram("--headless --menu=2", elsewhere.path());
  EXPECT_NE(missing.out.find("Data file not found..."), std::string::npos) << missing.out;
  // ...the installed one finds it and runs the show until the time limit.
  const Result installed =
      RunProgram("--headless --menu=2 --time-limit=3s", elsewhere.path(), bin.string());
  EXPECT_EQ(installed.code, 124) << installed.out << installed.err;
  EXPECT_EQ(installed.out.find("Data file not found"), std::string::npos);
  EXPECT_NE(installed.out.find("Select Sound Card."), std::string::npos);
}

}  // namespace
