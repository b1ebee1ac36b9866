#include "app/window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/scancodes.h"

namespace app {

namespace {
constexpr int kDefaultWidth = 960;
constexpr int kDefaultHeight = 720;
}  // namespace

KeyAction TranslateKey(const SDL_KeyboardEvent& e) {
  KeyAction action;
  const SDL_Scancode key = e.keysym.scancode;
  const bool down = e.type == SDL_KEYDOWN;
  const bool fullscreenKey =
      key == SDL_SCANCODE_F11 ||
      ((key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER) && (e.keysym.mod & KMOD_ALT));
  if (fullscreenKey || key == SDL_SCANCODE_F12) {
    if (down && !e.repeat) {
      action.kind = fullscreenKey ? KeyAction::kToggleFullscreen : KeyAction::kScreenshot;
    }
    return action;
  }
  // Num Lock stays on in the emulated BIOS, whatever the host's: the keypad's digits type
  // digits, as the sound menu expects, and the two machines' Num Lock states never disagree.
  if (key == SDL_SCANCODE_NUMLOCKCLEAR) return action;
  const auto code = ToScanCode(key);
  if (!code) return action;
  action.kind = KeyAction::kScanCodes;
  if (code->extended) action.codes[action.count++] = 0xE0;
  action.codes[action.count++] = down ? code->code : uint8_t(code->code | 0x80);
  return action;
}

SDL_Rect PictureRect(int outW, int outH, int frameW, int frameH, bool integerScaling) {
  if (frameW <= 0 || frameH <= 0) return {0, 0, outW, outH};
  if (integerScaling) {
    const int k = std::max(1, std::min(outW / frameW, outH / frameH));
    return {(outW - frameW * k) / 2, (outH - frameH * k) / 2, frameW * k, frameH * k};
  }
  int w = outW, h = outW * 3 / 4;
  if (h > outH) {
    h = outH;
    w = outH * 4 / 3;
  }
  return {(outW - w) / 2, (outH - h) / 2, w, h};
}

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
  // Without a display SDL falls back on a window that nobody sees; only take one when asked.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && !std::getenv("SDL_VIDEODRIVER") &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    std::fprintf(stderr, "zorva: no window: no display\n");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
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
  SDL_SetWindowMinimumSize(window_, 320, 240);
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    std::fprintf(stderr, "zorva: no renderer: %s\n", SDL_GetError());
    Close();
    return false;
  }
  if (options_.fullscreen) SDL_ShowCursor(SDL_DISABLE);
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

void Window::Upload(const host::Frame& frame) {
  if (!frameTexture_ || frame.width != frameWidth_ || frame.height != frameHeight_) {
    if (frameTexture_) SDL_DestroyTexture(frameTexture_);
    frameTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_STREAMING, frame.width, frame.height);
    if (!frameTexture_) return;
    SDL_SetTextureScaleMode(frameTexture_, SDL_ScaleModeNearest);
    frameWidth_ = frame.width;
    frameHeight_ = frame.height;
  }
  uint32_t palette[256];
  for (int i = 0; i < 256; ++i) {
    auto widen = [](uint8_t c) { return uint32_t(((c & 0x3F) << 2) | ((c & 0x3F) >> 4)); };
    palette[i] = 0xFF000000u | widen(frame.dac[i * 3]) << 16 | widen(frame.dac[i * 3 + 1]) << 8 |
                 widen(frame.dac[i * 3 + 2]);
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(frameTexture_, nullptr, &pixels, &pitch) != 0) return;
  for (int y = 0; y < frame.height; ++y) {
    const uint8_t* src = frame.pixels.data() + size_t(y) * frame.width;
    auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + size_t(y) * pitch);
    for (int x = 0; x < frame.width; ++x) dst[x] = palette[src[x]];
  }
  SDL_UnlockTexture(frameTexture_);
  haveFrame_ = true;
}

bool Window::Present(const host::Frame& frame) {
  if (!window_ || frame.width <= 0 || frame.height <= 0 ||
      frame.pixels.size() < size_t(frame.width) * frame.height) {
    return false;
  }
  if (haveFrame_ && frame.width == frameWidth_ && frame.height == frameHeight_ &&
      frame.dac == shownDac_ && frame.pixels == shownPixels_) {
    return false;
  }
  shownPixels_ = frame.pixels;
  shownDac_ = frame.dac;
  Upload(frame);
  Redraw();
  return true;
}

void Window::Redraw() {
  if (!window_ || !haveFrame_) return;
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  if (outW <= 0 || outH <= 0) return;
  const SDL_Rect dst = PictureRect(outW, outH, frameWidth_, frameHeight_, options_.integerScaling);
  ++redraws_;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (dst.w % frameWidth_ == 0 && dst.h % frameHeight_ == 0) {
    SDL_RenderCopy(renderer_, frameTexture_, nullptr, &dst);  // whole multiples: nearest is exact
    SDL_RenderPresent(renderer_);
    return;
  }
  // Sharp scaling: blow the frame up by the smallest whole factors that reach the picture's size,
  // with square pixels, then let one filtered step bring it down to the picture: edges stay
  // crisp and no row comes out thicker than its neighbours.
  const int sx = (dst.w + frameWidth_ - 1) / frameWidth_;
  const int sy = (dst.h + frameHeight_ - 1) / frameHeight_;
  if (!scaledTexture_ || scaledWidth_ != frameWidth_ * sx || scaledHeight_ != frameHeight_ * sy) {
    if (scaledTexture_) SDL_DestroyTexture(scaledTexture_);
    scaledWidth_ = frameWidth_ * sx;
    scaledHeight_ = frameHeight_ * sy;
    scaledTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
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
  SDL_RenderPresent(renderer_);
}

void Window::ToggleFullscreen() {
  options_.fullscreen = !options_.fullscreen;
  if (!window_) return;
  SDL_SetWindowFullscreen(window_, options_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  SDL_ShowCursor(options_.fullscreen ? SDL_DISABLE : SDL_ENABLE);
  Redraw();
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
        const KeyAction action = TranslateKey(e.key);
        if (action.kind == KeyAction::kToggleFullscreen) ToggleFullscreen();
        if (action.kind == KeyAction::kScreenshot) events.screenshot = true;
        for (int i = 0; i < action.count; ++i) send(action.codes[i]);
        break;
      }
      default:
        break;
    }
  }
  return events;
}

}  // namespace app
