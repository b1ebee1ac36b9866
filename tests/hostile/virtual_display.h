// An X server of the test's own (Xvfb, on a display number that it picks itself), and the
// window manager's part when the user clicks a window's close button.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "child_process.h"

namespace hostile {

class VirtualDisplay {
 public:
  VirtualDisplay();
  ~VirtualDisplay();
  // ":N", or empty when there is no Xvfb.
  const std::string& name() const { return name_; }
  // Sends WM_DELETE_WINDOW to the top-level window whose title starts with title, once it is
  // there; false when no such window came up within limit.
  bool CloseWindow(const std::string& title, std::chrono::milliseconds limit) const;
  // Waits for such a window; false when none came up within limit.
  bool WindowIsUp(const std::string& title, std::chrono::milliseconds limit) const;
  // Where such a window is on the screen, once it is there.
  struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Geometry&) const = default;
  };
  std::optional<Geometry> WindowGeometry(const std::string& title,
                                         std::chrono::milliseconds limit) const;
  // The size of the icon such a window gives the desktop (_NET_WM_ICON), or nothing.
  std::optional<Geometry> WindowIcon(const std::string& title,
                                     std::chrono::milliseconds limit) const;

 private:
  // Calls act on the window once it is there; false when none came up within limit.
  bool WithWindow(const std::string& title, std::chrono::milliseconds limit,
                  void (*act)(void* display, unsigned long window, void* data),
                  void* data = nullptr) const;
  std::unique_ptr<ChildProcess> server_;
  std::string name_;
};

}  // namespace hostile
