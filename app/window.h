// The native program's window: the VGA's frames in the shape a VGA monitor gives them (4:3 for
// the 400-line modes), scaled crisply; keys go to the emulated keyboard as scan codes.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/host/vga.h"

namespace app {

struct WindowOptions {
  bool fullscreen = false;
  bool integerScaling = false;  // whole multiples of the frame instead of a 4:3 picture
  std::string title = "ZORVA";
};

class Window {
 public:
  explicit Window(WindowOptions options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Opens the window (and SDL's video) on first use; false when no display can be had.
  bool Open();
  bool isOpen() const { return window_ != nullptr; }
  void Close();
  void Present(const host::Frame& frame);

  struct Events {
    bool closed = false;
    bool screenshot = false;
  };
  // Takes the window's pending events; keys become scan codes through send.
  Events Poll(const std::function<void(uint8_t)>& send);

 private:
  void ToggleFullscreen();
  void Redraw();

  WindowOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* frameTexture_ = nullptr;
  SDL_Texture* scaledTexture_ = nullptr;
  int frameWidth_ = 0, frameHeight_ = 0;
  int scaledWidth_ = 0, scaledHeight_ = 0;
  bool haveFrame_ = false;
};

}  // namespace app
