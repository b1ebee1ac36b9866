#include "app/library_noise.h"

#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdarg>

namespace app {

QuietStandardError::QuietStandardError() {
  std::fflush(stderr);
  capture_ = memfd_create("zorva-library-noise", MFD_CLOEXEC);
  saved_ = capture_ < 0 ? -1 : fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (saved_ >= 0) dup2(capture_, STDERR_FILENO);
}

QuietStandardError::~QuietStandardError() {
  std::fflush(stderr);
  if (saved_ >= 0) {
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  if (capture_ >= 0) close(capture_);
}

std::string QuietStandardError::said() const {
  std::string text;
  if (capture_ < 0) return text;
  char buffer[4096];
  for (off_t at = 0;;) {
    const ssize_t n = pread(capture_, buffer, sizeof buffer, at);
    if (n <= 0) break;
    text.append(buffer, size_t(n));
    at += n;
  }
  return text;
}

namespace {

void NoSdlLog(void*, int, SDL_LogPriority, const char*) {}

// ALSA's handler type: file, line, function, error number, then a printf format and its values.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
void NoAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void SilenceLibraryLogs() {
  SDL_LogSetOutputFunction(&NoSdlLog, nullptr);
  // Only when SDL has loaded ALSA: the program itself does not depend on it.
  if (void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD)) {
    using SetHandler = int (*)(AlsaErrorHandler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
      set(&NoAlsaError);
    }
    dlclose(alsa);
  }
}

}  // namespace app
