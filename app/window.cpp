#include "app/window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/library_noise.h"
#include "app/scancodes.h"

namespace app {

namespace {
constexpr int kDefaultWidth = 960;
constexpr int kDefaultHeight = 720;
// A GL renderer whose GL is a software rasteriser.
bool RastersOnTheProcessor(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString) return false;
  constexpr unsigned int kGlRenderer = 0x1F01;
  const auto* name = reinterpret_cast<const char*>(getString(kGlRenderer));
  if (!name) return false;
  for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
    if (std::strstr(name, software)) return true;
  }
  return false;
}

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
  if (key == SDL_SCANCODE_PAUSE || key == SDL_SCANCODE_P) {
    if (down && !e.repeat) action.kind = KeyAction::kTogglePause;
    return action;
  }
  // + and - by what they type (their places differ between layouts), and on the keypad. A held
  // key goes on turning the volume.
  const SDL_Keycode typed = e.keysym.sym;
  if (typed == SDLK_PLUS || typed == SDLK_EQUALS || key == SDL_SCANCODE_KP_PLUS) {
    if (down) action.kind = KeyAction::kVolumeUp;
    return action;
  }
  if (typed == SDLK_MINUS || key == SDL_SCANCODE_KP_MINUS) {
    if (down) action.kind = KeyAction::kVolumeDown;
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

namespace {

// Starts SDL's video on a display a person can see; nothing, or why there is none.
std::optional<std::string> StartVideo() {
  QuietStandardError quiet;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return std::string("there is no display: ") + SDL_GetError();
  }
  // Without a display SDL may fall back on a window that nobody sees: its offscreen one is taken
  // only when asked for by name (it takes events, for tests); its dummy one never (no events,
  // so no key would ever come from it).
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool dummy = driver && std::strcmp(driver, "dummy") == 0;
  const bool offscreen = driver && std::strcmp(driver, "offscreen") == 0;
  if (dummy || (offscreen && !std::getenv("SDL_VIDEODRIVER"))) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
      return "there is no display (DISPLAY is not set)";
    }
    return std::string("there is no display (only SDL's ") + driver + " video)";
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> Window::WhyNoDisplay() {
  auto why = StartVideo();
  if (!why) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return why;
}

bool Window::Open() {
  if (window_) return true;
  if (const auto why = StartVideo()) {
    std::fprintf(stderr, "zorva: no window: %s\n", why->c_str());
    return false;
  }
  // Hidden until its renderer is chosen: a GL renderer makes SDL create the window afresh, and
  // whatever reached the first one (a close from the desktop) would be lost with it.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kDefaultWidth, kDefaultHeight, flags);
  if (!window_) {
    std::fprintf(stderr, "zorva: no window: %s\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 320, 240);
  // SDL's own software renderer draws straight into the window's shared memory; a GL that
  // rasterises on the processor (llvmpipe, as on a machine without a GPU) only adds work. The
  // environment's SDL_RENDER_DRIVER and SDL_FRAMEBUFFER_ACCELERATION still have the last word.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  QuietStandardError quiet;  // GL drivers have their say while they start
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ && !std::getenv("SDL_RENDER_DRIVER") && RastersOnTheProcessor(renderer_)) {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
  }
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    std::fprintf(stderr, "zorva: no renderer: %s\n", SDL_GetError());
    Close();
    return false;
  }
  SDL_ShowWindow(window_);
  if (options_.fullscreen) SDL_ShowCursor(SDL_DISABLE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
  return true;
}

void Window::Close() {
  if (picture_) SDL_DestroyTexture(picture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  picture_ = nullptr;
  scaler_.reset();
  renderer_ = nullptr;
  window_ = nullptr;
  haveFrame_ = false;
}

bool Window::Present(const host::Frame& frame) {
  if (!window_ || frame.width <= 0 || frame.height <= 0 ||
      frame.pixels.size() < size_t(frame.width) * frame.height) {
    return false;
  }
  if (haveFrame_ && frame.width == shown_.width && frame.height == shown_.height &&
      frame.dac == shown_.dac && frame.pixels == shown_.pixels) {
    return false;
  }
  shown_.width = frame.width;
  shown_.height = frame.height;
  shown_.pixels = frame.pixels;
  shown_.dac = frame.dac;
  haveFrame_ = true;
  Redraw();
  return true;
}

void Window::Redraw() {
  if (!window_ || !haveFrame_) return;
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  if (outW <= 0 || outH <= 0) return;
  const SDL_Rect dst =
      PictureRect(outW, outH, shown_.width, shown_.height, options_.integerScaling);
  if (!scaler_ || scaler_->width() != dst.w || scaler_->height() != dst.h) {
    if (picture_) SDL_DestroyTexture(picture_);
    picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 dst.w, dst.h);
    if (!picture_) return;
    SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
    scaler_ = std::make_unique<FrameScaler>(dst.w, dst.h, FrameScaler::Format::kArgb32);
  }
  // Only the rows that changed go to the texture.
  const FrameScaler::Rows rows = scaler_->Scale(shown_);
  if (rows.count > 0) {
    const SDL_Rect band = {0, rows.first, dst.w, rows.count};
    SDL_UpdateTexture(picture_, &band, scaler_->data() + size_t(rows.first) * scaler_->pitch(),
                      scaler_->pitch());
  }
  ++redraws_;
  // The borders only where the picture leaves some.
  if (dst.x > 0 || dst.y > 0 || dst.w < outW || dst.h < outH) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
  SDL_RenderCopy(renderer_, picture_, nullptr, &dst);
  SDL_RenderPresent(renderer_);
}

void Window::ToggleFullscreen() {
  options_.fullscreen = !options_.fullscreen;
  if (!window_) return;
  SDL_SetWindowFullscreen(window_, options_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  SDL_ShowCursor(options_.fullscreen ? SDL_DISABLE : SDL_ENABLE);
  Redraw();
}

void Window::SetTitle(const std::string& title) {
  if (title == options_.title) return;
  options_.title = title;
  if (window_) SDL_SetWindowTitle(window_, options_.title.c_str());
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
        if (action.kind == KeyAction::kTogglePause) events.pause = !events.pause;
        if (action.kind == KeyAction::kVolumeUp) ++events.volumeSteps;
        if (action.kind == KeyAction::kVolumeDown) --events.volumeSteps;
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
