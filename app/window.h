// The native program's window: the VGA's frames in the shape a VGA monitor gives them (4:3 for
// the 400-line modes) or in whole multiples, crisp either way; keys go to the emulated keyboard
// as scan codes. A frame equal to the one before costs nothing: it is not drawn.
//
// Where the renderer has a GPU, the frame goes up at its own size (palette-expanded once per
// changed frame) and the GPU scales it: by whole pixels to the nearest multiple at least as large
// as the picture, then smoothly down to it, so that the pixels stay sharp with soft seams. Where
// there is none (SDL's software renderer, or a GL that rasterises on the processor), the window's
// own surface takes the picture from WindowScaler, which draws only what changed.
#pragma once

#include <SDL2/SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/frame_changes.h"
#include "app/window_scaler.h"
#include "platform/host/vga.h"

namespace app {

// The window's icon: width x height pixels, 0xAARRGGBB.
struct Icon {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

struct WindowOptions {
  bool fullscreen = false;
  bool integerScaling = false;  // whole multiples of the frame instead of a 4:3 picture
  std::string title = "ZORVA";
  std::optional<Icon> icon;
};

// What a key event in the window means.
struct KeyAction {
  enum Kind {
    kNone,
    kScanCodes,
    kToggleFullscreen,
    kScreenshot,
    kTogglePause,
    kVolumeUp,
    kVolumeDown,
  } kind = kNone;
  uint8_t codes[2] = {0, 0};  // for kScanCodes: an optional 0xE0 prefix, then the code
  int count = 0;
};
// The window's own keys (F11 and Alt+Enter for fullscreen, F12 for a screenshot, Pause and P to
// pause, + and - for the volume) never reach the emulated keyboard, nor does Num Lock; every
// other key that a PC keyboard has becomes its set-1 make or break code.
KeyAction TranslateKey(const SDL_KeyboardEvent& key);

// Where the picture goes in an output of outW x outH: 4:3 as large as fits, or the largest whole
// multiple of the frame that fits (at least one); centred.
SDL_Rect PictureRect(int outW, int outH, int frameW, int frameH, bool integerScaling);

// The window's size when it opens, for a display whose usable area is usableW x usableH: the
// 400-line picture at twice the VGA's lines (4:3, or twice the frame), made smaller only where
// that leaves less than a tenth of the display around it.
SDL_Point DefaultWindowSize(int usableW, int usableH, bool integerScaling);

class Window {
 public:
  explicit Window(WindowOptions options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Why no window can open here (no display a person could see), or nothing when one can.
  static std::optional<std::string> WhyNoDisplay();
  // Opens the window (and SDL's video) on first use; false when no display can be had.
  bool Open();
  bool isOpen() const { return window_ != nullptr; }
  void Close();
  // Shows the frame; returns false when it was the same as the one shown and nothing was drawn.
  bool Present(const host::Frame& frame);
  // Shows the frame on show again (the window was uncovered).
  void Refresh() { Reshow(); }
  bool fullscreen() const { return options_.fullscreen; }
  void ToggleFullscreen();
  void SetTitle(const std::string& title);
  const std::string& title() const { return options_.title; }
  uint64_t redraws() const { return redraws_; }
  // Whether the GPU scales the picture (else the processor draws it into the window).
  bool scaledByRenderer() const { return renderer_ != nullptr; }

  struct Events {
    bool closed = false;
    bool screenshot = false;
    bool pause = false;   // toggled
    int volumeSteps = 0;  // up (+) or down (-)
  };
  // Takes the window's pending events; keys become scan codes through send.
  Events Poll(const std::function<void(uint8_t)>& send);

 private:
  bool ChooseRenderer();
  void Redraw();
  void Reshow();  // the picture to the screen again, redrawn only if need be
  // The two ways to the screen; whole: everything, not only what changed.
  void DrawBySurface(bool whole);
  void DrawByRenderer(bool whole);
  SDL_Rect Picture(int outW, int outH) const;
  void EnterFullscreen();
  void LeaveFullscreen();

  WindowOptions options_;
  SDL_Window* window_ = nullptr;
  // The GPU's way: the frame at its size, and the sharp multiple it is first scaled to.
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* frameTexture_ = nullptr;
  SDL_Texture* sharpTexture_ = nullptr;
  std::vector<uint32_t> expanded_;  // the frame in colours
  // The processor's way.
  std::unique_ptr<WindowScaler> scaler_;
  SDL_Surface* surface_ = nullptr;  // the one the scaler drew into, and its pixels
  void* surfacePixels_ = nullptr;
  std::vector<SDL_Rect> updates_;

  bool haveFrame_ = false;
  bool stale_ = false;    // a change was not drawn: the next drawing is whole
  FrameChanges changes_;  // the frame on show
  uint64_t redraws_ = 0;
  // Fullscreen done by the window itself, where no window manager does it: where it was.
  bool ownFullscreen_ = false;
  SDL_Rect windowed_{};
};

}  // namespace app
