// An X display for the programs with windows: the one this runs under, or an Xvfb of its own.
#pragma once

#include <sys/types.h>

#include <string>

namespace bench {

class Display {
 public:
  Display();
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;
  // ":N", or empty when there is none and no Xvfb could start.
  const std::string& name() const { return name_; }
  bool ours() const { return xvfb_ > 0; }

 private:
  std::string name_;
  pid_t xvfb_ = -1;
};

}  // namespace bench
