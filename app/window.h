// The native program's window: the VGA's frames in the shape a VGA monitor gives them (4:3 for
// the 400-line modes) or in whole multiples, crisp either way; keys go to the emulated keyboard
// as scan codes. The picture is scaled here, at the size it takes in the window (each window
// pixel the average of the VGA pixels it covers), so the renderer only copies it: cheap on any
// display, a GPU or none. A frame equal to the one before costs nothing: it is not drawn.
#pragma once

#include <SDL2/SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/frame_scaler.h"
#include "platform/host/vga.h"

namespace app {

struct WindowOptions {
  bool fullscreen = false;
  bool integerScaling = false;  // whole multiples of the frame instead of a 4:3 picture
  std::string title = "ZORVA";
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
// multiple of the frame; centred.
SDL_Rect PictureRect(int outW, int outH, int frameW, int frameH, bool integerScaling);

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
  // Draws the frame on show again (the window was uncovered or resized).
  void Refresh() { Redraw(); }
  bool fullscreen() const { return options_.fullscreen; }
  void ToggleFullscreen();
  void SetTitle(const std::string& title);
  const std::string& title() const { return options_.title; }
  uint64_t redraws() const { return redraws_; }

  struct Events {
    bool closed = false;
    bool screenshot = false;
    bool pause = false;   // toggled
    int volumeSteps = 0;  // up (+) or down (-)
  };
  // Takes the window's pending events; keys become scan codes through send.
  Events Poll(const std::function<void(uint8_t)>& send);

 private:
  void Redraw();

  WindowOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* picture_ = nullptr;  // the scaled picture, at its size in the window
  std::unique_ptr<FrameScaler> scaler_;
  host::Frame shown_;  // the frame on screen
  bool haveFrame_ = false;
  uint64_t redraws_ = 0;
};

}  // namespace app
