#include "control/entry.h"

#include "control/keyboard_mask.h"
#include "control/messages.h"
#include "control/switches.h"
#include "control/timeline.h"
#include "platform/hw.h"
#include "services/data_file.h"
#include "services/frame_meter.h"
#include "sound/gus.h"
#include "sound/menu.h"

namespace {

constexpr uint16_t kProgramParagraphs = program::kParagraphs + kMeterParagraphs;
// Failures that the user must see end with 1, so that a batch file can tell them from a show.
constexpr uint8_t kFailureExitCode = 1;

[[noreturn]] void Fail(const char* message) {
  hw::DosPrint(message);
  hw::DosExit(kFailureExitCode);
}

}  // namespace

void ZorvaMain() {
  hw::DosResize(hw::ProgramSegmentPrefix().segment, kProgramParagraphs);

  switch (ParseSwitches()) {
    case SwitchResult::kUsage:
      hw::DosPrint(msg::kUsage);
      hw::DosExit(0);
    case SwitchResult::kError:
      hw::DosPrint(msg::kSwitchError);
      Fail(msg::kUsage);
    case SwitchResult::kRun:
      break;
  }

  // Asking for all of memory always fails and tells the largest free block.
  uint16_t segment = 0, largest = 0;
  if (hw::DosAllocate(0xFFFF, &segment, &largest)) {
    hw::DosFree(segment);
  } else if (largest < program::kNeededFreeParagraphs) {
    Fail(msg::kNotEnoughMemory);
  }

  // A data file too short for its blocks is as unusable as a missing one, and says so the same
  // way, before anything else happens.
  if (!hw::DosOpenRead(datafile::kName, &DataFile) || !DataFileComplete()) {
    Fail(msg::kDataFileNotFound);
  }

  SoundMenu();
  MaskKeyboardInterrupt();
  if (Driver.SoundEnabled && !SoundStart()) {
    hw::DosPrint(msg::kModuleLoadError);
    UnmaskKeyboardInterrupt();
    hw::DosExit(kFailureExitCode);
  }
  RunShow();
}
