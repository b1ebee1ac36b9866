/*
 * Runs an Xvfb server as a child process for as long as the object lives, and finds and acts on
 * the windows that programs open on it. The constructor learns the display number through a pipe;
 * an empty name_ afterwards means that there is no display to use. Every query goes through
 * WithWindow, which opens its own X connection, polls until a viewable window has the wanted title
 * and hands it to a callback. The callbacks capture nothing and give their results back through
 * the data pointer.
 */
#include "virtual_display.h"

#include <X11/Xlib.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

namespace hostile {

VirtualDisplay::VirtualDisplay() {
  const char* xvfb = "/usr/bin/Xvfb";
  if (access(xvfb, X_OK) != 0) return;
  int fds[2];
  if (pipe(fds) != 0) return;
  server_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{xvfb, "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp",
                               "-screen", "0", "1024x768x24"},
      ChildProcess::OnPipes(fds[1]));
  // This copy of the write end must be closed before the read: while it is open, a server that
  // dies without writing gives no end of file and the loop blocks.
  close(fds[1]);
  // Xvfb writes its number and a newline once it is ready for clients, so this read also waits for
  // its start: "99" becomes ":99".
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (!number.empty()) name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
  // Asked to end, the server removes its socket and lock file.
  if (server_) {
    server_->Signal(SIGTERM);
    server_->WaitForExit(std::chrono::seconds(5));
  }
}

bool VirtualDisplay::WithWindow(const std::string& title, std::chrono::milliseconds limit,
                                void (*act)(void* display, unsigned long window, void* data),
                                void* data) const {
  Display* x = XOpenDisplay(name_.c_str());
  if (!x) return false;
  const auto until = std::chrono::steady_clock::now() + limit;
  bool found = false;
  // The limit is checked between passes only, so a limit of zero returns false without one look.
  while (!found && std::chrono::steady_clock::now() < until) {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    // Only direct children of the root are searched, which is enough while no window manager puts
    // them into frames.
    XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count);
    for (unsigned i = 0; i < count && !found; ++i) {
      // Only a window on the screen: one that is being set up may still be replaced.
      XWindowAttributes attributes{};
      if (!XGetWindowAttributes(x, children[i], &attributes) ||
          attributes.map_state != IsViewable) {
        continue;
      }
      char* name = nullptr;
      if (XFetchName(x, children[i], &name) && name && std::string(name).starts_with(title)) {
        act(x, children[i], data);
        found = true;
      }
      if (name) XFree(name);
    }
    if (children) XFree(children);
    if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  XCloseDisplay(x);
  return found;
}

bool VirtualDisplay::WindowIsUp(const std::string& title, std::chrono::milliseconds limit) const {
  return WithWindow(title, limit, [](void*, unsigned long, void*) {});
}

bool VirtualDisplay::CloseWindow(const std::string& title, std::chrono::milliseconds limit) const {
  return WithWindow(title, limit, [](void* display, unsigned long window, void*) {
    Display* x = static_cast<Display*>(display);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(x, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    XSendEvent(x, window, False, NoEventMask, &e);
    XFlush(x);
  });
}

std::optional<VirtualDisplay::Geometry> VirtualDisplay::WindowGeometry(
    const std::string& title, std::chrono::milliseconds limit) const {
  Geometry g;
  const bool found = WithWindow(
      title, limit,
      [](void* display, unsigned long window, void* data) {
        Display* x = static_cast<Display*>(display);
        XWindowAttributes a{};
        XGetWindowAttributes(x, window, &a);
        Window child;
        int rootX = 0, rootY = 0;
        // The attributes give a position relative to the parent, so the window's own origin is
        // translated to the root.
        XTranslateCoordinates(x, window, DefaultRootWindow(x), 0, 0, &rootX, &rootY, &child);
        *static_cast<Geometry*>(data) = {rootX, rootY, a.width, a.height};
      },
      &g);
  return found ? std::optional(g) : std::nullopt;
}

std::optional<VirtualDisplay::Geometry> VirtualDisplay::WindowIcon(
    const std::string& title, std::chrono::milliseconds limit) const {
  std::optional<Geometry> icon;
  WithWindow(
      title, limit,
      [](void* display, unsigned long window, void* data) {
        Display* x = static_cast<Display*>(display);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* bytes = nullptr;
        // The length counts 32-bit units: 2 fetches just the width and height ahead of the icon's
        // pixels.
        if (XGetWindowProperty(x, window, XInternAtom(x, "_NET_WM_ICON", False), 0, 2, False,
                               AnyPropertyType, &type, &format, &count, &after,
                               &bytes) == Success &&
            count == 2 && format == 32) {
          // Xlib returns format 32 items as longs, even where a long has 64 bits.
          const auto* longs = reinterpret_cast<const long*>(bytes);
          *static_cast<std::optional<Geometry>*>(data) =
              Geometry{0, 0, int(longs[0]), int(longs[1])};
        }
        if (bytes) XFree(bytes);
      },
      &icon);
  return icon;
}

}  // namespace hostile
