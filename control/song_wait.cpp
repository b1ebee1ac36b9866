#include "control/song_wait.h"

#include "platform/hw.h"
#include "services/shared_constants.h"
#include "services/way_out.h"
#include "sound/shared_state.h"

constinit TimelineState Timeline;

namespace {

constexpr uint16_t kKeyboardData = 0x60;
constexpr uint8_t kEscMake = 0x01;
// The BIOS's tick count at 0040:006C runs at 1,193,182 / 65,536 = 18.2 Hz: 37 ticks are just over
// two seconds.
constexpr uint32_t kStallTicks = 37;
const hw::FarPtr kBiosTicks(0x0040, 0x006C);

// The longest stretch of the show without sound between two of its waits: the zoom, its hold, a
// curtain down to the screen's last row (two rows a frame) and the hold before the zoom scene's
// fade. 650 frames, 9.3 seconds.
constexpr uint32_t kLongestStretchFrames = zoom::kFrames + zoom::kHoldFrames +
                                           (kScreenHeight - curtain::kRow) / 2 +
                                           show::kZoomSceneEnd.framesWithoutSound;
// Twice that, in BIOS ticks (70.086 frames a second): 337 ticks, 18.5 seconds. The show's own
// song spends at most 4.2 seconds in one wait.
constexpr uint32_t kLostTicks = 2 * kLongestStretchFrames * 18207 / 70086;

class SongWatch {
 public:
  SongWatch() : start_(hw::Read32(kBiosTicks)) { Moved(start_); }

  // One poll: Esc leaves, the processor sleeps to the next interrupt, and a song that stands
  // still for too long, or plays on for too long, is given up.
  bool GivesUp() {
    if (hw::In8(kKeyboardData) == kEscMake) ShutdownRestore();
    hw::Halt();
    const uint32_t now = hw::Read32(kBiosTicks);
    if (now < start_) start_ = now;  // the count starts again at midnight
    if (now - start_ >= kLostTicks) return true;
    if (SongPosition.order != order_ || SongPosition.row != row_) {
      Moved(now);
      return false;
    }
    if (now < since_) since_ = now;
    return now - since_ >= kStallTicks;
  }

 private:
  void Moved(uint32_t now) {
    order_ = SongPosition.order;
    row_ = SongPosition.row;
    since_ = now;
  }
  uint32_t start_;
  uint16_t order_ = 0, row_ = 0;
  uint32_t since_ = 0;
};

}  // namespace

void SongWait(uint16_t order, uint16_t row) {
  SongWatch watch;
  while (SongPosition.order < order) {
    if (watch.GivesUp()) {
      Timeline.SongStalled = 1;
      return;
    }
  }
  while (SongPosition.row < row) {
    if (watch.GivesUp()) {
      Timeline.SongStalled = 1;
      return;
    }
  }
}
