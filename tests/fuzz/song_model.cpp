/*
 * Predicts the song's order, row and speed one tick at a time. Tick counts down the row's ticks
 * and any delay, then lets RowStep settle where the song goes and PlayRow read that row's
 * commands. PlayRow changes the speed at once, but only leaves break, jump and loop requests,
 * which a later RowStep takes up.
 */
#include "song_model.h"

namespace fuzz {

namespace {
constexpr uint16_t kRows = 64;
constexpr uint16_t kOrderValues = 256;
constexpr uint8_t kFirstMarker = 101;
constexpr uint8_t kSpeedCommand = 1, kJumpCommand = 2, kBreakCommand = 3, kSpecialCommand = 19;
constexpr uint8_t kLoop = 0xB, kPatternDelay = 0xE;
}  // namespace

SongModel::SongModel(const Song& song) : song_(song), speed_(song.initialSpeed) {}

uint8_t SongModel::Entry(uint16_t order) const {
  return order < song_.orders.size() ? song_.orders[order] : 255;
}

uint16_t SongModel::Next(uint16_t order) const {
  order = uint16_t((order + 1) % kOrderValues);
  // Only an exact match with the length wraps early; from an order past the list the count climbs
  // to 255, then 0.
  return order == song_.orders.size() ? 0 : order;
}

bool SongModel::Tick(const uint8_t info[32]) {
  // Speed 3 counts 3, 2, 1: a row tick and two waiting ones. Speed 0 acts as 1.
  if (counter_ > 1) {
    --counter_;
    return false;
  }
  if (delayCount_ != 0) {
    --delayCount_;
    counter_ = speed_;
    return false;
  }
  delaySet_ = false;
  RowStep(info);
  ++row_;
  return true;
}

void SongModel::RowStep(const uint8_t info[32]) {
  uint16_t order = order_, row = row_;
  bool advance = false;
  if (row >= kRows) {
    row = 0;
    advance = true;
  }
  for (int advances = 0;;) {
    if (advance) {
      if (++advances > kOrderValues) {  // not one pattern in the whole order list
        order_ = order;
        row_ = row;
        counter_ = speed_;
        return;
      }
      order = Next(order);
      loopStartRow_ = 0;
      advance = false;
    }
    if (breakPending_) {
      // A break ends the row's requests: a jump or a loop given with it waits a row.
      breakPending_ = false;
      row = breakRow_ >= kRows ? 0 : breakRow_;
      order = Next(order);
    } else {
      if (jumpPending_) {
        jumpPending_ = false;
        order = jumpOrder_;
        row = 0;
        if (order >= 254) {
          advance = true;
          continue;
        }
      }
      if (loopPending_) {
        if (--loopCount_ != 0) {
          loopPending_ = false;
          row = loopStartRow_;
        } else {
          loopActive_ = false;
          loopStartRow_ = uint16_t(row + 1);
        }
      }
    }
    // The row survives a skipped marker, so a break to row 10 holds for the pattern after it.
    if (Entry(order) < kFirstMarker) break;
    speed_ = song_.initialSpeed;
    advance = true;
  }
  order_ = order;
  row_ = row;
  // PlayRow reads order_, so that is stored first; the counter comes after, so a speed set in this
  // row already times it.
  PlayRow(row, info);
  counter_ = speed_;
}

void SongModel::PlayRow(uint16_t row, const uint8_t info[32]) {
  const uint8_t pattern = Entry(order_);
  if (pattern >= song_.patterns.size()) return;  // plays as an empty pattern
  for (int c = 0; c < song_.channels; ++c) {
    const PatternCell& cell = song_.patterns[pattern][row][c];
    const uint8_t p = cell.info;
    switch (cell.command) {
      case kSpeedCommand:
        if (p != 0) speed_ = p;
        break;
      case kJumpCommand:
        jumpPending_ = true;
        jumpOrder_ = p;
        break;
      case kBreakCommand:
        breakPending_ = true;
        // One decimal digit a nibble: 0x25 is row 25; 0x64 gives 64, which RowStep turns into 0.
        breakRow_ = uint16_t(10 * (p >> 4) + (p & 15));
        break;
      case kSpecialCommand: {
        const uint8_t q = p != 0 ? p : info[c];
        const uint8_t y = q & 15;
        if (q >> 4 == kLoop) {
          if (y == 0) {
            loopStartRow_ = row;
          } else {
            if (!loopActive_) {
              loopActive_ = true;
              // RowStep decrements before it tests, so y = 2 gives 3: two jumps back, three
              // passes.
              loopCount_ = uint8_t(y + 1);
            }
            loopPending_ = true;
          }
        } else if (q >> 4 == kPatternDelay && !delaySet_) {
          // The first delay in a row wins, whereas a later channel's speed, jump or break replaces
          // an earlier one.
          delaySet_ = true;
          delayCount_ = uint8_t(y + 1);
        }
        break;
      }
      default:
        break;
    }
  }
}

}  // namespace fuzz
