// How a run of the native program ends, and the exit status that each way of ending gives.
#pragma once

#include <string>

namespace app {

enum class Ending {
  kProgramEnded,  // the DOS program terminated: its own exit code
  kCompleted,     // the run did what was asked (a recording to its time limit, a closed window,
                  // --help)
  kBadOptions,    // the command line could not be understood
  kFailed,        // something the run needs could not be had (an output, a display, input)
  kTimeLimit,     // the clock reached --time-limit before the program ended
  kHang,          // the emulated processor halted with nothing to wake it
  kSignal,        // a signal stopped the run
};

struct Exit {
  Ending ending = Ending::kCompleted;
  int detail = 0;  // the program's exit code, or the signal's number
};

int ExitStatus(const Exit& exit);
// The exit statuses, for --help.
std::string ExitStatusText();

}  // namespace app
