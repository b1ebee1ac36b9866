/*
 * Takes the X display named in the environment, or starts an Xvfb on a number from 90 to 119 whose
 * socket does not exist yet, and owns that server until destruction. The constructor does all the
 * work and discards the server's output. An empty name afterwards means that no display was
 * obtained.
 */
#include "bench/display.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

extern char** environ;

namespace bench {

Display::Display() {
  if (const char* display = std::getenv("DISPLAY"); display && *display) {
    name_ = display;
    return;
  }
  for (int n = 90; n < 120 && name_.empty(); ++n) {
    // Appended, not concatenated: GCC 12 at -O3 warns of an overlapping copy in the latter.
    std::string socket = "/tmp/.X11-unix/X", display = ":";
    socket.append(std::to_string(n));
    display.append(std::to_string(n));
    if (std::filesystem::exists(socket)) continue;
    std::vector<char*> argv = {
        const_cast<char*>("Xvfb"),         const_cast<char*>(display.c_str()),
        const_cast<char*>("-screen"),      const_cast<char*>("0"),
        const_cast<char*>("1280x1024x24"), const_cast<char*>("-nolisten"),
        const_cast<char*>("tcp"),          nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const bool started = posix_spawnp(&xvfb_, "Xvfb", &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!started) {
      // After a failed spawn the pid's value is unspecified; -1 keeps ours() and the destructor
      // off it.
      xvfb_ = -1;
      return;
    }
    // Up to 100 looks 50 ms apart, about 5 s in all.
    for (int i = 0; i < 100 && name_.empty(); ++i) {
      if (std::filesystem::exists(socket)) name_ = display;
      usleep(50000);
    }
    if (name_.empty()) {  // another server took the number first: try the next
      kill(xvfb_, SIGTERM);
      waitpid(xvfb_, nullptr, 0);
      xvfb_ = -1;
    }
  }
}

Display::~Display() {
  // Still -1 for a display found in the environment, so only a server started here is stopped.
  if (xvfb_ > 0) {
    kill(xvfb_, SIGTERM);
    waitpid(xvfb_, nullptr, 0);
  }
}

}  // namespace bench
