// Where a song may go, by the rules of the S3M row sequencer as this player keeps them: a row
// lasts the speed's ticks (longer by a pattern delay's row times), the next row follows unless the
// previous row asked for a break, a jump or a loop, markers in the order list are skipped with
// the speed put back, the order list wraps at its end; a break row beyond the pattern starts at
// its top, an order beyond the song's length reads as its end, and an order list without any
// pattern plays nothing. The checks follow the player tick by tick with it.
#pragma once

#include <cstdint>

#include "song_recipe.h"

namespace fuzz {

class SongModel {
 public:
  explicit SongModel(const Song& song);

  // One tick of the player. info holds each channel's parameter memory as the tick finds it (a
  // command with parameter 0 repeats it). True when the tick plays a row.
  bool Tick(const uint8_t info[32]);

  uint16_t order() const { return order_; }
  uint16_t row() const { return row_; }  // the next row to be read
  uint8_t speed() const { return speed_; }

 private:
  uint8_t Entry(uint16_t order) const;
  uint16_t Next(uint16_t order) const;
  void RowStep(const uint8_t info[32]);
  void PlayRow(uint16_t row, const uint8_t info[32]);

  const Song& song_;
  uint16_t order_ = 0, row_ = 0;
  uint8_t speed_;
  uint8_t counter_ = 0;
  bool breakPending_ = false, jumpPending_ = false;
  uint16_t breakRow_ = 0, jumpOrder_ = 0;
  bool loopPending_ = false, loopActive_ = false;
  uint16_t loopStartRow_ = 0;
  uint8_t loopCount_ = 0;
  uint8_t delayCount_ = 0;
  bool delaySet_ = false;
};

}  // namespace fuzz
