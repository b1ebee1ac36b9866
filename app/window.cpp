#include "app/window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/scancodes.h"

namespace app {

namespace {
constexpr int kDefaultWidth = 960;
constexpr int kDefaultHeight = 720;
}  // namespace

Window::Window(WindowOptions options) : options_(std::move(options)) {}

Window::~Window() {
  Close();
}

bool Window::Open() {
  if (window_) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "zorva: no window: %s\n", SDL_GetError());
    return false;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kDefaultWidth, kDefaultHeight, flags);
  if (!window_) {
    std::fprintf(stderr, "zorva: no window: %s\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    std::fprintf(stderr, "zorva: no renderer: %s\n", SDL_GetError());
    Close();
    return false;
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
  return true;
}

void Window::Close() {
  if (scaledTexture_) SDL_DestroyTexture(scaledTexture_);
  if (frameTexture_) SDL_DestroyTexture(frameTexture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  scaledTexture_ = frameTexture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  haveFrame_ = false;
}

void Window::Present(const host::Frame& frame) {
  if (!window_ || frame.width <= 0 || frame.height <= 0) return;
  if (!frameTexture_ || frame.width != frameWidth_ || frame.height != frameHeight_) {
    if (frameTexture_) SDL_DestroyTexture(frameTexture_);
    frameTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                      frame.width, frame.height);
    if (!frameTexture_) return;
    SDL_SetTextureScaleMode(frameTexture_, SDL_ScaleModeNearest);
    frameWidth_ = frame.width;
    frameHeight_ = frame.height;
  }
  const std::vector<uint8_t> rgb = frame.ToRgb();
  SDL_UpdateTexture(frameTexture_, nullptr, rgb.data(), frame.width * 3);
  haveFrame_ = true;
  Redraw();
}

void Window::Redraw() {
  if (!window_ || !haveFrame_) return;
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  if (outW <= 0 || outH <= 0) return;
  // The picture's rectangle: 4:3 (a VGA monitor's shape), or whole multiples of the frame.
  SDL_Rect dst;
  if (options_.integerScaling) {
    const int k = std::max(1, std::min(outW / frameWidth_, outH / frameHeight_));
    dst = {(outW - frameWidth_ * k) / 2, (outH - frameHeight_ * k) / 2, frameWidth_ * k,
           frameHeight_ * k};
  } else {
    int w = outW, h = outW * 3 / 4;
    if (h > outH) {
      h = outH;
      w = outH * 4 / 3;
    }
    dst = {(outW - w) / 2, (outH - h) / 2, w, h};
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (options_.integerScaling) {
    SDL_RenderCopy(renderer_, frameTexture_, nullptr, &dst);
  } else {
    // Sharp scaling: blow the frame up by whole factors with square pixels first, then let the
    // last, smaller step filter, so edges stay crisp at any window size.
    const int sx = std::max(1, int(std::ceil(double(dst.w) / frameWidth_)));
    const int sy = std::max(1, int(std::ceil(double(dst.h) / frameHeight_)));
    if (!scaledTexture_ || scaledWidth_ != frameWidth_ * sx || scaledHeight_ != frameHeight_ * sy) {
      if (scaledTexture_) SDL_DestroyTexture(scaledTexture_);
      scaledWidth_ = frameWidth_ * sx;
      scaledHeight_ = frameHeight_ * sy;
      scaledTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888,
                                         SDL_TEXTUREACCESS_TARGET, scaledWidth_, scaledHeight_);
      if (scaledTexture_) SDL_SetTextureScaleMode(scaledTexture_, SDL_ScaleModeLinear);
    }
    if (scaledTexture_ && SDL_SetRenderTarget(renderer_, scaledTexture_) == 0) {
      SDL_RenderCopy(renderer_, frameTexture_, nullptr, nullptr);
      SDL_SetRenderTarget(renderer_, nullptr);
      SDL_RenderCopy(renderer_, scaledTexture_, nullptr, &dst);
    } else {
      SDL_RenderCopy(renderer_, frameTexture_, nullptr, &dst);
    }
  }
  SDL_RenderPresent(renderer_);
}

void Window::ToggleFullscreen() {
  options_.fullscreen = !options_.fullscreen;
  SDL_SetWindowFullscreen(window_, options_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

Window::Events Window::Poll(const std::function<void(uint8_t)>& send) {
  Events events;
  if (!window_) return events;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        events.closed = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) events.closed = true;
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_EXPOSED) {
          Redraw();
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const SDL_Scancode key = e.key.keysym.scancode;
        const bool down = e.type == SDL_KEYDOWN;
        // The window's own keys never reach the emulated keyboard.
        if (down && (key == SDL_SCANCODE_F11 ||
                     (key == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT)))) {
          if (!e.key.repeat) ToggleFullscreen();
          break;
        }
        if (down && key == SDL_SCANCODE_F12) {
          if (!e.key.repeat) events.screenshot = true;
          break;
        }
        if (key == SDL_SCANCODE_F11 || key == SDL_SCANCODE_F12) break;
        if (const auto code = ToScanCode(key)) {
          if (code->extended) send(0xE0);
          send(down ? code->code : uint8_t(code->code | 0x80));
        }
        break;
      }
      default:
        break;
    }
  }
  return events;
}

}  // namespace app
