// The window on an X server of its own, which has no window manager, as a kiosk or a party's big
// screen may have none: fullscreen covers the screen with the picture fitted and the window comes
// back where it was; the window shows the show's logo as its icon; and the picture reaches the
// screen the same through the GPU's way and the processor's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "app/window.h"
#include "child_process.h"
#include "virtual_display.h"
// Last: X's headers define names (None, Bool) that others use.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using namespace std::chrono_literals;
using hostile::ChildProcess;
using hostile::VirtualDisplay;
using Geometry = VirtualDisplay::Geometry;

constexpr Geometry kScreen{0, 0, 1024, 768};  // the virtual display's

bool HaveDataFile() {
  return std::filesystem::exists(ZORVA_BUILT_DATA_FILE);
}

ChildProcess ShowOn(const VirtualDisplay& display, const std::vector<std::string>& options) {
  std::vector<std::string> argv = {
      ZORVA_NATIVE_BINARY, "--menu=2",
      "--dir=" + std::filesystem::path(ZORVA_BUILT_DATA_FILE).parent_path().string()};
  argv.insert(argv.end(), options.begin(), options.end());
  return ChildProcess(
      argv, ChildProcess::OnTerminal({"DISPLAY=" + display.name(), "SDL_AUDIODRIVER=dummy",
                                      "LSAN_OPTIONS=detect_leaks=0"}));
}

// A key pressed on the display's keyboard, as a person would (the X test extension).
void Press(const VirtualDisplay& display, const char* key) {
  ChildProcess xdotool({"/usr/bin/xdotool", "key", key}, [&] {
    auto o = ChildProcess::OnPipes();
    o.environment = {"DISPLAY=" + display.name()};
    return o;
  }());
  xdotool.WaitForExit(5s);
}

// A loaded machine may take its time over the window's first appearance.
constexpr auto kPatience = 30s;

// Waits until the window's geometry is what wanted says and has held for a moment, and returns
// the last one seen.
std::optional<Geometry> WaitForGeometry(const VirtualDisplay& display,
                                        const std::function<bool(const Geometry&)>& wanted) {
  std::optional<Geometry> g, before;
  const auto until = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < until) {
    g = display.WindowGeometry("ZORVA", kPatience);
    if (g && wanted(*g) && g == before) break;
    before = g;
    std::this_thread::sleep_for(100ms);
  }
  return g;
}

TEST(WindowOnX, FullscreenCoversTheScreenAndTheWindowComesBackWhereItWas) {
  if (!HaveDataFile()) GTEST_SKIP() << "no built data file";
  VirtualDisplay display;
  if (display.name().empty()) GTEST_SKIP() << "no Xvfb";
  ChildProcess zorva = ShowOn(display, {});
  const auto windowed = WaitForGeometry(display, [](const Geometry&) { return true; });
  ASSERT_TRUE(windowed) << zorva.output();
  EXPECT_LT(windowed->width, kScreen.width);
  EXPECT_GT(windowed->x, 0);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Press(display, "F11");
    EXPECT_EQ(WaitForGeometry(display, [](const Geometry& g) { return g == kScreen; }), kScreen);
    Press(display, "F11");
    EXPECT_EQ(WaitForGeometry(display, [&](const Geometry& g) { return g == *windowed; }),
              windowed);
  }
  ASSERT_TRUE(display.CloseWindow("ZORVA", kPatience));
  EXPECT_EQ(zorva.WaitForExit(10s), 0) << zorva.output();
}

TEST(WindowOnX, StartedFullscreenItCoversTheScreen) {
  if (!HaveDataFile()) GTEST_SKIP() << "no built data file";
  VirtualDisplay display;
  if (display.name().empty()) GTEST_SKIP() << "no Xvfb";
  ChildProcess zorva = ShowOn(display, {"--fullscreen"});
  EXPECT_EQ(WaitForGeometry(display, [](const Geometry& g) { return g == kScreen; }), kScreen)
      << zorva.output();
  ASSERT_TRUE(display.CloseWindow("ZORVA", kPatience));
  EXPECT_EQ(zorva.WaitForExit(10s), 0) << zorva.output();
}

TEST(WindowOnX, ShowsTheLogoAsItsIcon) {
  if (!HaveDataFile()) GTEST_SKIP() << "no built data file";
  VirtualDisplay display;
  if (display.name().empty()) GTEST_SKIP() << "no Xvfb";
  ChildProcess zorva = ShowOn(display, {});
  const auto icon = display.WindowIcon("ZORVA", kPatience);
  ASSERT_TRUE(icon) << zorva.output();
  EXPECT_EQ(icon->width, 64);
  EXPECT_EQ(icon->height, 64);
  ASSERT_TRUE(display.CloseWindow("ZORVA", kPatience));
  EXPECT_EQ(zorva.WaitForExit(10s), 0) << zorva.output();
}

// The window in this process, on the virtual display, drawn by the way SDL_RENDER_DRIVER asks
// for: a frame of two colours, its halves in the window as they should be.
class PictureWay : public ::testing::TestWithParam<const char*> {};

TEST_P(PictureWay, ShowsTheFrameFittedInTheWindow) {
  VirtualDisplay display;
  if (display.name().empty()) GTEST_SKIP() << "no Xvfb";
  setenv("DISPLAY", display.name().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_RENDER_DRIVER", GetParam(), 1);
  struct Unset {
    ~Unset() {
      for (const char* name : {"DISPLAY", "SDL_VIDEODRIVER", "SDL_RENDER_DRIVER"}) unsetenv(name);
    }
  } unset;
  app::Window window({});
  ASSERT_TRUE(window.Open());
  EXPECT_EQ(window.scaledByRenderer(), std::string(GetParam()) != "software");
  host::Frame frame;
  frame.width = 320;
  frame.height = 400;
  frame.pixels.assign(320 * 400, 1);
  for (int y = 0; y < 400; ++y) {
    for (int x = 160; x < 320; ++x) frame.pixels[size_t(y) * 320 + x] = 2;
  }
  frame.dac[1 * 3] = 63;      // red on the left
  frame.dac[2 * 3 + 2] = 63;  // blue on the right
  ASSERT_TRUE(window.Present(frame));
  // What the screen shows of the window.
  const auto where = display.WindowGeometry("ZORVA", kPatience);
  ASSERT_TRUE(where);
  Display* x = XOpenDisplay(display.name().c_str());
  ASSERT_NE(x, nullptr);
  std::this_thread::sleep_for(200ms);
  XImage* image = XGetImage(x, DefaultRootWindow(x), where->x, where->y, unsigned(where->width),
                            unsigned(where->height), AllPlanes, ZPixmap);
  ASSERT_NE(image, nullptr);
  const SDL_Rect picture = app::PictureRect(where->width, where->height, 320, 400, false);
  const int midY = picture.y + picture.h / 2;
  EXPECT_EQ(XGetPixel(image, picture.x + picture.w / 4, midY) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(XGetPixel(image, picture.x + picture.w * 3 / 4, midY) & 0xFFFFFF, 0x0000FFu);
  if (picture.x > 0) {
    EXPECT_EQ(XGetPixel(image, picture.x / 2, midY) & 0xFFFFFF, 0u);  // the border
  }
  XDestroyImage(image);
  XCloseDisplay(x);
}

INSTANTIATE_TEST_SUITE_P(Window, PictureWay, ::testing::Values("software", "opengl"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
