#include "app/window.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/library_noise.h"
#include "app/scancodes.h"

namespace app {

namespace {

// The 400-line frame: twice its lines at the least.
constexpr int kFrameWidth = 320;
constexpr int kFrameHeight = 400;
constexpr int kLeastScale = 2;
constexpr int kMinimumWidth = 320, kMinimumHeight = 240;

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

// Whether a window manager looks after the window's place and size: on X, one that says so on
// the root window (a kiosk or a party's big screen may have none); elsewhere always.
bool HasWindowManager(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  ::Display* display = info.info.x11.display;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool found =
      XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                         &format, &count, &after, &data) == Success &&
      type == XA_WINDOW && count == 1;
  if (data) XFree(data);
  return found;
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

SDL_Point DefaultWindowSize(int usableW, int usableH, bool integerScaling) {
  // Room for the window's frame and the desktop's panels: 9/10 of the usable area at most.
  const int roomW = usableW * 9 / 10, roomH = usableH * 9 / 10;
  if (integerScaling) {
    int k = kLeastScale;
    while (k > 1 && (kFrameWidth * k > roomW || kFrameHeight * k > roomH)) --k;
    return {kFrameWidth * k, kFrameHeight * k};
  }
  int h = std::min(kFrameHeight * kLeastScale, roomH);
  int w = (h * 4 + 2) / 3;
  if (w > roomW) {
    w = roomW;
    h = w * 3 / 4;
  }
  return {std::max(w, kMinimumWidth), std::max(h, kMinimumHeight)};
}

Window::Window(WindowOptions options) : options_(std::move(options)) {}

Window::~Window() {
  Close();
}

std::optional<std::string> Window::WhyNoDisplay() {
  auto why = StartVideo();
  if (!why) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return why;
}

bool Window::ChooseRenderer() {
  // The window's own surface, drawn by the processor, where there is no GPU: SDL's software
  // renderer would only copy the picture once more, and a GL that rasterises on the processor
  // (llvmpipe, as on a machine without a GPU) adds work. SDL_RENDER_DRIVER has the last word.
  const char* asked = std::getenv("SDL_RENDER_DRIVER");
  if (asked && std::strcmp(asked, "software") == 0) return false;
  QuietStandardError quiet;  // GL drivers have their say while they start
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (renderer_ && !asked && RastersOnTheProcessor(renderer_)) {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
  }
  return renderer_ != nullptr;
}

bool Window::Open() {
  if (window_) return true;
  if (const auto why = StartVideo()) {
    std::fprintf(stderr, "zorva: no window: %s\n", why->c_str());
    return false;
  }
  SDL_Rect usable{0, 0, 1920, 1080};
  SDL_GetDisplayUsableBounds(0, &usable);
  const SDL_Point size = DefaultWindowSize(usable.w, usable.h, options_.integerScaling);
  // Hidden until its renderer is chosen: a GL renderer makes SDL create the window afresh, and
  // whatever reached the first one (a close from the desktop) would be lost with it.
  window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             size.x, size.y,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (!window_) {
    std::fprintf(stderr, "zorva: no window: %s\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_SetWindowMinimumSize(window_, kMinimumWidth, kMinimumHeight);
  // A surface of the window's own, not one that SDL fills from a texture.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!ChooseRenderer() && !SDL_GetWindowSurface(window_)) {
    std::fprintf(stderr, "zorva: no window: %s\n", SDL_GetError());
    Close();
    return false;
  }
  if (options_.icon && options_.icon->width > 0) {
    Icon& icon = *options_.icon;
    if (SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormatFrom(icon.pixels.data(), icon.width, icon.height, 32,
                                               icon.width * 4, SDL_PIXELFORMAT_ARGB8888)) {
      SDL_SetWindowIcon(window_, surface);
      SDL_FreeSurface(surface);
    }
  }
  SDL_ShowWindow(window_);
  if (options_.fullscreen) EnterFullscreen();
  Redraw();
  return true;
}

void Window::Close() {
  if (sharpTexture_) SDL_DestroyTexture(sharpTexture_);
  if (frameTexture_) SDL_DestroyTexture(frameTexture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  sharpTexture_ = frameTexture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  scaler_.reset();
  surface_ = nullptr;
  surfacePixels_ = nullptr;
  haveFrame_ = false;
  changes_.Forget();
}

SDL_Rect Window::Picture(int outW, int outH) const {
  return PictureRect(outW, outH, changes_.width(), changes_.height(), options_.integerScaling);
}

bool Window::Present(const host::Frame& frame) {
  if (!window_ || !changes_.Take(frame)) return false;
  haveFrame_ = true;
  if (renderer_) {
    DrawByRenderer(false);
  } else {
    DrawBySurface(false);
  }
  ++redraws_;
  return true;
}

void Window::Redraw() {
  if (!window_) return;
  if (renderer_) {
    DrawByRenderer(true);
  } else {
    DrawBySurface(true);
  }
}

void Window::Reshow() {
  if (!window_) return;
  // The surface still holds the picture: it only goes to the screen again.
  if (!renderer_ && scaler_ && SDL_GetWindowSurface(window_) == surface_ && surface_ &&
      surface_->pixels == surfacePixels_ && !stale_) {
    SDL_UpdateWindowSurface(window_);
    return;
  }
  Redraw();
}

void Window::DrawBySurface(bool whole) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) {
    stale_ = true;
    return;
  }
  whole = whole || stale_ || surface != surface_ || surface->pixels != surfacePixels_;
  stale_ = false;
  surface_ = surface;
  surfacePixels_ = surface->pixels;
  if (!haveFrame_) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window_);
    return;
  }
  const SDL_Rect dst = Picture(surface->w, surface->h);
  if (dst.w <= 0 || dst.h <= 0) return;
  if (!scaler_ || scaler_->width() != dst.w || scaler_->height() != dst.h) {
    scaler_ = std::make_unique<WindowScaler>(dst.w, dst.h);
    whole = true;
  }
  // Most displays take 0x00RRGGBB words: the picture's own, the unused top byte aside. The
  // scaler draws those straight into the surface, which keeps them from frame to frame.
  const bool sameLayout = surface->format->format == SDL_PIXELFORMAT_RGB888 ||
                          surface->format->format == SDL_PIXELFORMAT_ARGB8888;
  if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  scaler_->DrawInto(
      sameLayout ? reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                               size_t(dst.y) * surface->pitch + size_t(dst.x) * 4)
                 : nullptr,
      size_t(surface->pitch) / 4);
  const auto& drawn = scaler_->Scale(changes_, whole);
  updates_.clear();
  for (const auto& r : drawn) {
    const SDL_Rect to{dst.x + r.x, dst.y + r.y, r.w, r.h};
    if (!sameLayout) {
      const auto* from = scaler_->data() + size_t(r.y) * scaler_->stride() + size_t(r.x);
      uint8_t* into = static_cast<uint8_t*>(surface->pixels) + size_t(to.y) * surface->pitch +
                      size_t(to.x) * surface->format->BytesPerPixel;
      SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_ARGB8888, from, int(scaler_->stride() * 4),
                        surface->format->format, into, surface->pitch);
    }
    updates_.push_back(to);
  }
  if (whole) {
    SDL_UpdateWindowSurface(window_);
  } else if (!updates_.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, updates_.data(), int(updates_.size()));
  }
}

void Window::DrawByRenderer(bool whole) {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (!haveFrame_) {
    SDL_RenderPresent(renderer_);
    return;
  }
  const int fw = changes_.width(), fh = changes_.height();
  int texW = 0, texH = 0;
  if (frameTexture_) SDL_QueryTexture(frameTexture_, nullptr, nullptr, &texW, &texH);
  if (!frameTexture_ || texW != fw || texH != fh) {
    if (frameTexture_) SDL_DestroyTexture(frameTexture_);
    frameTexture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, fw, fh);
    if (!frameTexture_) return;
    SDL_SetTextureScaleMode(frameTexture_, SDL_ScaleModeNearest);
    expanded_.assign(size_t(fw) * fh, 0xFF000000u);
    whole = true;
  }
  // The rows that changed, in colours, up to the GPU.
  {
    std::array<uint32_t, 256> colours;
    for (int i = 0; i < 256; ++i) {
      uint32_t c = 0xFF000000u;
      for (int k = 0; k < 3; ++k) {
        const uint8_t v = changes_.dac()[size_t(i) * 3 + size_t(k)] & 0x3F;
        c |= uint32_t((v << 2) | (v >> 4)) << (16 - 8 * k);
      }
      colours[size_t(i)] = c;
    }
    int first = fh, last = -1;
    for (int y = 0; y < fh; ++y) {
      if (!whole && !changes_.everything() && !changes_.RowChanged(y)) continue;
      const uint8_t* in = changes_.pixels() + size_t(y) * fw;
      uint32_t* out = expanded_.data() + size_t(y) * fw;
      for (int x = 0; x < fw; ++x) out[x] = colours[in[x]];
      first = std::min(first, y);
      last = y;
    }
    if (last >= first) {
      const SDL_Rect band{0, first, fw, last - first + 1};
      SDL_UpdateTexture(frameTexture_, &band, expanded_.data() + size_t(first) * fw, fw * 4);
    }
  }
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  const SDL_Rect dst = Picture(outW, outH);
  // Sharp: whole pixels up to the multiple that covers the picture, then smoothly down to it.
  const int k = std::max((dst.w + fw - 1) / fw, (dst.h + fh - 1) / fh);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  const bool sharp = k > 1 && SDL_RenderTargetSupported(renderer_) &&
                     fw * k <= info.max_texture_width && fh * k <= info.max_texture_height;
  if (sharp) {
    int sw = 0, sh = 0;
    if (sharpTexture_) SDL_QueryTexture(sharpTexture_, nullptr, nullptr, &sw, &sh);
    if (!sharpTexture_ || sw != fw * k || sh != fh * k) {
      if (sharpTexture_) SDL_DestroyTexture(sharpTexture_);
      sharpTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_TARGET, fw * k, fh * k);
      if (sharpTexture_) SDL_SetTextureScaleMode(sharpTexture_, SDL_ScaleModeLinear);
    }
  }
  if (sharp && sharpTexture_) {
    SDL_SetRenderTarget(renderer_, sharpTexture_);
    SDL_RenderCopy(renderer_, frameTexture_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderCopy(renderer_, sharpTexture_, nullptr, &dst);
  } else {
    SDL_SetTextureScaleMode(frameTexture_, k > 1 ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_RenderCopy(renderer_, frameTexture_, nullptr, &dst);
  }
  SDL_RenderPresent(renderer_);
}

void Window::EnterFullscreen() {
  if (HasWindowManager(window_)) {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    // Nobody would make the window fullscreen (SDL would draw as if it were, cropped): it
    // covers its display itself, without a border, and goes back to its place on leaving.
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_Rect display{};
    SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display);
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, display.x, display.y);
    SDL_SetWindowSize(window_, display.w, display.h);
    SDL_RaiseWindow(window_);
    ownFullscreen_ = true;
  }
  SDL_ShowCursor(SDL_DISABLE);
}

void Window::LeaveFullscreen() {
  if (ownFullscreen_) {
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    ownFullscreen_ = false;
  } else {
    SDL_SetWindowFullscreen(window_, 0);
  }
  SDL_ShowCursor(SDL_ENABLE);
}

void Window::ToggleFullscreen() {
  options_.fullscreen = !options_.fullscreen;
  if (!window_) return;
  if (options_.fullscreen) {
    EnterFullscreen();
  } else {
    LeaveFullscreen();
  }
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
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Redraw();
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED) Reshow();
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
