// The window: its key translation, the picture's rectangle, frames that did not change costing
// nothing, and, on SDL's offscreen display, keys typed in the window reaching the BIOS key wait
// and port 0x60, the fullscreen key and the screenshot key.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

#include "app/audio_device.h"
#include "app/keyboard_feed.h"
#include "app/options.h"
#include "app/show_host.h"
#include "app/window.h"
#include "app/window_icon.h"
#include "platform/hw.h"
#include "services/shared_constants.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

SDL_KeyboardEvent Key(SDL_Scancode code, bool down, uint16_t mod = 0, bool repeat = false) {
  SDL_KeyboardEvent e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.repeat = repeat;
  e.keysym.scancode = code;
  e.keysym.mod = mod;
  return e;
}

// A key that types `typed` in the host's layout.
SDL_KeyboardEvent Typing(SDL_Scancode code, SDL_Keycode typed, bool down, bool repeat = false) {
  SDL_KeyboardEvent e = Key(code, down, 0, repeat);
  e.keysym.sym = typed;
  return e;
}

TEST(WindowKeys, TranslatesToScanCodesOrWindowActions) {
  using K = app::KeyAction;
  struct Case {
    SDL_KeyboardEvent event;
    K::Kind kind;
    std::vector<uint8_t> codes;
  };
  const Case cases[] = {
      {Key(SDL_SCANCODE_ESCAPE, true), K::kScanCodes, {0x01}},
      {Key(SDL_SCANCODE_ESCAPE, false), K::kScanCodes, {0x81}},
      {Key(SDL_SCANCODE_1, true), K::kScanCodes, {0x02}},
      {Key(SDL_SCANCODE_KP_1, true), K::kScanCodes, {0x4F}},
      {Key(SDL_SCANCODE_SPACE, false), K::kScanCodes, {0xB9}},
      {Key(SDL_SCANCODE_RCTRL, true), K::kScanCodes, {0xE0, 0x1D}},
      {Key(SDL_SCANCODE_UP, false), K::kScanCodes, {0xE0, 0xC8}},
      {Key(SDL_SCANCODE_RETURN, true), K::kScanCodes, {0x1C}},
      {Key(SDL_SCANCODE_F11, true), K::kToggleFullscreen, {}},
      {Key(SDL_SCANCODE_F11, true, 0, true), K::kNone, {}},  // a held key repeats nothing
      {Key(SDL_SCANCODE_F11, false), K::kNone, {}},
      {Key(SDL_SCANCODE_RETURN, true, KMOD_LALT), K::kToggleFullscreen, {}},
      {Key(SDL_SCANCODE_RETURN, false, KMOD_LALT), K::kNone, {}},
      {Key(SDL_SCANCODE_F12, true), K::kScreenshot, {}},
      {Key(SDL_SCANCODE_NUMLOCKCLEAR, true), K::kNone, {}},
      {Key(SDL_SCANCODE_AUDIOPLAY, true), K::kNone, {}},
      {Key(SDL_SCANCODE_PAUSE, true), K::kTogglePause, {}},
      {Key(SDL_SCANCODE_P, true), K::kTogglePause, {}},
      {Key(SDL_SCANCODE_P, true, 0, true), K::kNone, {}},
      {Key(SDL_SCANCODE_P, false), K::kNone, {}},
      {Key(SDL_SCANCODE_KP_PLUS, true), K::kVolumeUp, {}},
      {Key(SDL_SCANCODE_KP_MINUS, true, 0, true), K::kVolumeDown, {}},         // held, it goes on
      {Typing(SDL_SCANCODE_RIGHTBRACKET, SDLK_PLUS, true), K::kVolumeUp, {}},  // a German +
      {Typing(SDL_SCANCODE_EQUALS, SDLK_EQUALS, true), K::kVolumeUp, {}},      // + unshifted
      {Typing(SDL_SCANCODE_MINUS, SDLK_MINUS, false), K::kNone, {}},
      {Typing(SDL_SCANCODE_SLASH, SDLK_SLASH, true), K::kScanCodes, {0x35}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GetScancodeName(c.event.keysym.scancode));
    const K action = app::TranslateKey(c.event);
    EXPECT_EQ(action.kind, c.kind);
    EXPECT_EQ(std::vector<uint8_t>(action.codes, action.codes + action.count), c.codes);
  }
}

TEST(WindowPicture, FourThreeOrWholeMultiplesCentred) {
  struct Case {
    int outW, outH, frameW, frameH;
    bool integer;
    SDL_Rect rect;
  };
  const Case cases[] = {
      {960, 720, 320, 400, false, {0, 0, 960, 720}},
      {1920, 1080, 320, 400, false, {240, 0, 1440, 1080}},
      {800, 800, 720, 400, false, {0, 100, 800, 600}},
      {1920, 1080, 320, 400, true, {640, 140, 640, 800}},
      {960, 720, 720, 400, true, {120, 160, 720, 400}},
      {200, 200, 320, 400, true, {-60, -100, 320, 400}},  // never below one
  };
  for (const Case& c : cases) {
    const SDL_Rect r = app::PictureRect(c.outW, c.outH, c.frameW, c.frameH, c.integer);
    EXPECT_EQ(r.x, c.rect.x);
    EXPECT_EQ(r.y, c.rect.y);
    EXPECT_EQ(r.w, c.rect.w);
    EXPECT_EQ(r.h, c.rect.h);
  }
}

// The window opens at twice the VGA's lines, the picture 4:3 or in whole multiples, smaller only
// on a display too small for that.
TEST(WindowSize, TwiceTheLinesUnlessTheDisplayIsTooSmall) {
  struct Case {
    int usableW, usableH;
    bool integer;
    int w, h;
  };
  const Case cases[] = {
      {1920, 1080, false, 1067, 800}, {1920, 1080, true, 640, 800}, {1280, 1024, false, 1067, 800},
      {1366, 728, false, 874, 655},   {1366, 728, true, 320, 400},  {1024, 768, false, 921, 690},
      {300, 200, false, 320, 240},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.usableW) + "x" + std::to_string(c.usableH));
    const SDL_Point size = app::DefaultWindowSize(c.usableW, c.usableH, c.integer);
    EXPECT_EQ(size.x, c.w);
    EXPECT_EQ(size.y, c.h);
  }
}

// The icon is the data file's logo: its opaque part, centred in a square, the clear pixels clear.
TEST(WindowIcon, IsTheLogoOfTheDataFile) {
  TempDir dir;
  std::vector<uint8_t> data(datafile::kMinimumSize, 0);
  // A 6 x 2 logo, red then blue in its middle, clear at its ends; the block as long as it gets.
  const size_t at = datafile::kZoomPicture;
  const uint16_t length = 34364;
  data[at] = uint8_t(length);
  data[at + 1] = uint8_t(length >> 8);
  const uint8_t picture[] = {0, 6, 0, 2, 0,  // unused, width, height
                             0, 1, 1, 2, 2, 0, 0, 1, 1, 2, 2, 0};
  std::copy(std::begin(picture), std::end(picture), data.begin() + at + 4);
  const size_t palette = at + 4 + length + 1 - 768;
  data[palette + 1 * 3] = 63;      // red
  data[palette + 2 * 3 + 2] = 63;  // blue
  dir.Write("zorva.dat", data);
  const auto icon = app::LogoIcon(dir.path() / "zorva.dat");
  ASSERT_TRUE(icon);
  ASSERT_EQ(icon->width, 64);
  ASSERT_EQ(icon->height, 64);
  auto at64 = [&](int x, int y) { return icon->pixels[size_t(y) * 64 + x]; };
  EXPECT_EQ(at64(10, 32), 0xFFFF0000u);  // the left half red, the right half blue
  EXPECT_EQ(at64(50, 32), 0xFF0000FFu);
  EXPECT_EQ(at64(32, 5) >> 24, 0u);  // above and below the logo: clear
  EXPECT_EQ(at64(32, 60) >> 24, 0u);

  // A data file without a logo (all clear), or one too short: no icon.
  dir.Write("blank.dat", std::vector<uint8_t>(datafile::kMinimumSize, 0));
  EXPECT_FALSE(app::LogoIcon(dir.path() / "blank.dat"));
  dir.Write("short.dat", std::vector<uint8_t>(1000, 1));
  EXPECT_FALSE(app::LogoIcon(dir.path() / "short.dat"));
}

// The offscreen display: a real SDL window and renderer that nobody sees.
class OffscreenWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  // Other tests of the process find the environment as it was.
  void TearDown() override {
    for (const char* name : {"SDL_VIDEODRIVER", "SDL_RENDER_DRIVER", "SDL_AUDIODRIVER"}) {
      unsetenv(name);
    }
  }
  static void Push(SDL_Scancode code, bool down, uint16_t mod = 0) {
    SDL_Event e{};
    e.key = Key(code, down, mod);
    SDL_PushEvent(&e);
  }
};

// The show with its text screen in the window on an emulated PC that runs for at most 5 s, its
// keys fed to the keyboard port as the window takes them.
struct ShowInTheWindow {
  static app::Options TextInTheWindow() {
    app::Options options;
    options.textWindow = true;
    return options;
  }
  static host::MachineConfig FiveSeconds() {
    host::MachineConfig config;
    config.timeLimit = 5 * host::kSecond;
    return config;
  }
  ShowInTheWindow() {
    show.Attach(&machine, &script, &feed);
    machine.AttachTimed(&feed);
  }
  app::Options options = TextInTheWindow();
  app::ShowHost show{options, app::TextScreen::kWindow};
  host::Machine machine{FiveSeconds(), show};
  app::KeyScript script{{}, machine.keyboard()};
  app::KeyboardFeed feed{machine.keyboard(), machine.clock()};
};

host::Frame Frame(uint8_t index) {
  host::Frame f;
  f.width = 320;
  f.height = 400;
  f.pixels.assign(320 * 400, index);
  f.dac[index * 3] = 63;
  return f;
}

TEST_F(OffscreenWindow, UnchangedFramesAreNotDrawnAgain) {
  app::Window window({});
  ASSERT_TRUE(window.Open());
  EXPECT_TRUE(window.Present(Frame(1)));
  EXPECT_FALSE(window.Present(Frame(1)));
  EXPECT_FALSE(window.Present(Frame(1)));
  host::Frame other = Frame(1);
  other.dac[1 * 3 + 2] = 10;  // only the palette moved: that shows
  EXPECT_TRUE(window.Present(other));
  EXPECT_TRUE(window.Present(Frame(2)));
  EXPECT_EQ(window.redraws(), 3u);
}

TEST_F(OffscreenWindow, FullscreenKeyTogglesAndStaysOutOfTheKeyboard) {
  app::Window window({});
  ASSERT_TRUE(window.Open());
  std::vector<uint8_t> sent;
  Push(SDL_SCANCODE_F11, true);
  Push(SDL_SCANCODE_F11, false);
  window.Poll([&](uint8_t c) { sent.push_back(c); });
  EXPECT_TRUE(window.fullscreen());
  Push(SDL_SCANCODE_RETURN, true, KMOD_RALT);
  window.Poll([&](uint8_t c) { sent.push_back(c); });
  EXPECT_FALSE(window.fullscreen());
  EXPECT_TRUE(sent.empty());
}

// The whole way: keys typed in the window while the BIOS waits (the text screen in the window),
// through the keyboard at port 0x60 and the BIOS's INT 09h into its key wait; the screenshot key
// saves the frame, 4:3.
TEST_F(OffscreenWindow, KeysFromTheWindowReachTheBiosKeyWait) {
  TempDir dir;
  const testing_support::WorkingDirectory inDir(dir.path());  // where the screenshot goes
  ASSERT_TRUE(inDir.entered());
  ShowInTheWindow run;
  app::ShowHost& show = run.show;
  host::Machine& machine = run.machine;
  ASSERT_TRUE(show.window()->Open());
  // Typed faster than the program reads the port: press and release in one go.
  Push(SDL_SCANCODE_F12, true);
  Push(SDL_SCANCODE_1, true);
  Push(SDL_SCANCODE_1, false);
  Push(SDL_SCANCODE_KP_4, true);
  Push(SDL_SCANCODE_KP_4, false);
  std::string typed;
  uint8_t port = 0;
  machine.Run([&] {
    hw::DosPrint("Select:$");
    typed += char(hw::BiosWaitKey());
    typed += char(hw::BiosWaitKey());
    while (machine.Now() < 200 * host::kMillisecond) hw::Halt();
    port = hw::In8(0x60);
  });
  EXPECT_EQ(machine.stopReason(), host::StopReason::kExited);
  EXPECT_EQ(typed, "14");
  EXPECT_EQ(port, 0xCB);  // the last code the keyboard sent: keypad 4 released
  ASSERT_NE(show.window(), nullptr);
  EXPECT_TRUE(show.window()->isOpen());
  // The screenshot of the first frame: the text screen, 1280 x 960.
  std::ifstream png(dir.path() / "zorva-000000.png", std::ios::binary);
  ASSERT_TRUE(png.good());
  std::vector<uint8_t> header(24);
  png.read(reinterpret_cast<char*>(header.data()), 24);
  auto be32 = [&](int at) {
    return uint32_t(header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3]);
  };
  EXPECT_EQ(be32(16), 1280u);
  EXPECT_EQ(be32(20), 960u);
}

// Pause holds the emulated PC and its sound: the run takes as much longer as it was paused, the
// program sees neither the pause key nor what is typed meanwhile, the title says it, and the
// sound device stands still.
TEST_F(OffscreenWindow, PauseHoldsTheMachineAndItsSound) {
  ShowInTheWindow run;
  app::ShowHost& show = run.show;
  host::Machine& machine = run.machine;
  app::KeyboardFeed& feed = run.feed;
  std::string error;
  auto device = app::AudioDevice::Open("", &error);
  ASSERT_TRUE(device) << error;
  show.SetAudio(device.get());
  ASSERT_TRUE(show.window()->Open());

  // Paused at the first frame; a while later, keys typed and the pause key again.
  struct Seen {
    app::ShowHost* show = nullptr;
    bool playing = true;
    std::string title;
  } seen;
  seen.show = &show;
  constexpr Uint32 kPausedFor = 400;  // ms
  Push(SDL_SCANCODE_PAUSE, true);
  Push(SDL_SCANCODE_PAUSE, false);
  const SDL_TimerID timer = SDL_AddTimer(
      kPausedFor,
      [](Uint32, void* data) -> Uint32 {
        auto* seen = static_cast<Seen*>(data);
        seen->title = seen->show->window()->title();
        seen->playing = seen->show->audio()->playing();
        Push(SDL_SCANCODE_A, true);
        Push(SDL_SCANCODE_A, false);
        Push(SDL_SCANCODE_P, true);
        Push(SDL_SCANCODE_P, false);
        return 0;
      },
      &seen);
  ASSERT_NE(timer, 0);
  const auto start = std::chrono::steady_clock::now();
  machine.Run([&] {
    while (machine.Now() < 100 * host::kMillisecond) hw::Halt();
  });
  const auto wall = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(machine.stopReason(), host::StopReason::kExited);
  // The 100 ms of virtual time, paced, the first frame's 14 ms aside; and the pause.
  EXPECT_GE(wall, std::chrono::milliseconds(kPausedFor + 50));
  EXPECT_EQ(seen.title.rfind("ZORVA - paused", 0), 0u) << seen.title;
  EXPECT_FALSE(seen.playing);
  EXPECT_EQ(show.window()->title(), "ZORVA");
  EXPECT_EQ(machine.keyboard().lastCode(), 0);  // not a code reached the keyboard
  EXPECT_TRUE(feed.empty());
}

// A word on the sound device where the person looks: the window's title.
TEST_F(OffscreenWindow, TheTitleCarriesTheSoundNotice) {
  app::Options options;
  app::ShowHost show(options, app::TextScreen::kWindow);
  ASSERT_TRUE(show.window()->Open());
  show.SetNotice("no sound: the device is busy");
  EXPECT_EQ(show.window()->title(), "ZORVA - no sound: the device is busy");
}

TEST(KeyboardFeed, SendsTheNextCodeOnlyOnceTheLastWasRead) {
  host::InterruptControllers pics;
  host::KeyboardController keyboard(pics);
  host::Clock clock;
  app::KeyboardFeed feed(keyboard, clock);
  feed.Push(0x02);
  feed.Push(0x82);
  ASSERT_EQ(feed.NextEvent(), 0u);
  feed.RunUntil(0);
  EXPECT_EQ(keyboard.lastCode(), 0x02);
  // Not read: the break code waits, up to the keyboard's patience.
  EXPECT_EQ(feed.NextEvent(), app::KeyboardFeed::kPatience);
  clock.Set(5 * host::kMillisecond);
  keyboard.In8(0x60);
  EXPECT_EQ(feed.NextEvent(), 5 * host::kMillisecond);
  feed.RunUntil(5 * host::kMillisecond);
  EXPECT_EQ(keyboard.lastCode(), 0x82);
  EXPECT_TRUE(feed.empty());
  EXPECT_EQ(feed.NextEvent(), host::kNever);
}

}  // namespace
