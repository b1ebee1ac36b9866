#include "control/song_wait.h"

#include "platform/hw.h"
#include "services/way_out.h"
#include "sound/shared_state.h"

constinit TimelineState Timeline;

namespace {

constexpr uint16_t kKeyboardData = 0x60;
constexpr uint8_t kEscMake = 0x01;
// The BIOS's tick count at 0040:006C runs at 18.2 Hz: 37 ticks are just over two seconds.
constexpr uint32_t kStallTicks = 37;
const hw::FarPtr kBiosTicks(0x0040, 0x006C);

class StallWatch {
 public:
  StallWatch() { Moved(); }

  // One poll: Esc leaves, the processor sleeps to the next interrupt, and a song that stands
  // still for too long counts as stalled.
  bool Stalled() {
    if (hw::In8(kKeyboardData) == kEscMake) ShutdownRestore();
    hw::Halt();
    if (SongPosition.order != order_ || SongPosition.row != row_) {
      Moved();
      return false;
    }
    const uint32_t now = hw::Read32(kBiosTicks);
    if (now < since_) since_ = now;  // the count starts again at midnight
    return now - since_ >= kStallTicks;
  }

 private:
  void Moved() {
    order_ = SongPosition.order;
    row_ = SongPosition.row;
    since_ = hw::Read32(kBiosTicks);
  }
  uint16_t order_ = 0, row_ = 0;
  uint32_t since_ = 0;
};

}  // namespace

void SongWait(uint16_t order, uint16_t row) {
  StallWatch watch;
  while (SongPosition.order < order) {
    if (watch.Stalled()) {
      Timeline.SongStalled = 1;
      return;
    }
  }
  while (SongPosition.row < row) {
    if (watch.Stalled()) {
      Timeline.SongStalled = 1;
      return;
    }
  }
}
