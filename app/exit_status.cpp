/*
 * One table supplies both the fixed exit statuses and the help text, so the two stay in step. The
 * endings whose status depends on Exit::detail are settled before the table is searched, which
 * keeps their -1 from being returned.
 */
#include "app/exit_status.h"

namespace app {

namespace {

struct EndingRow {
  Ending ending;
  int status;         // -1: the row's detail decides
  const char* shown;  // the status as --help shows it
  const char* what;
};

constexpr EndingRow kEndings[] = {
    {Ending::kProgramEnded, -1, "0, 1",
     "the DOS program's own: 0 after the show or its usage text, 1 when it\n"
     "stopped early (a switch error, too little memory, no data file)"},
    {Ending::kCompleted, 0, "0", "a recording complete at its time limit, the window closed"},
    {Ending::kFailed, 1, "1",
     "the run could not have what it needs: an output that cannot be made\n"
     "or written, a display, the sound menu's answer"},
    {Ending::kBadOptions, 2, "2", "a bad option"},
    {Ending::kTimeLimit, 124, "124", "the time limit stopped the show"},
    {Ending::kHang, 125, "125", "the emulated PC hung"},
    {Ending::kSignal, -1, "128+N", "signal N stopped the run"},
};

// Two spaces and the shown status must fit in this width, because the resize in ExitStatusText
// would cut off a longer one.
constexpr int kTextColumn = 11;

}  // namespace

int ExitStatus(const Exit& exit) {
  if (exit.ending == Ending::kProgramEnded) return exit.detail;
  // Signal 15 gives 143.
  if (exit.ending == Ending::kSignal) return 128 + exit.detail;  // as a shell reports it
  for (const EndingRow& row : kEndings) {
    if (row.ending == exit.ending) return row.status;
  }
  return 1;
}

std::string ExitStatusText() {
  std::string text = "Exit status:\n";
  for (const EndingRow& row : kEndings) {
    std::string line = std::string("  ") + row.shown;
    line.resize(kTextColumn, ' ');
    for (const char* c = row.what; *c; ++c) {
      line += *c;
      // Indents the continuation lines of a description to line up under its first.
      if (*c == '\n') line += std::string(kTextColumn, ' ');
    }
    text += line + "\n";
  }
  return text;
}

}  // namespace app
