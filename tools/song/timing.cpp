/*
 * Replays the timing side of a module without making sound, to find when each row starts. Walk
 * runs one tick per pass: it counts down the current row, holds it for a pattern delay, or calls
 * RowStep to pick the next row and run its commands. Break, jump and loop commands only leave a
 * request, which RowStep acts on at a following row start. Order lists or commands that lead out
 * of range end the walk with an exception.
 */
#include "tools/song/timing.h"

#include <stdexcept>

#include "services/shared_constants.h"

namespace song {
namespace {

using player::kFirstMarker, player::kJumpAdvances, player::kRowsPerPattern;

class Sequencer {
 public:
  explicit Sequencer(const s3m::Module& m)
      : m_(m), speed_(m.initialSpeed), tempo_(m.initialTempo) {}

  std::vector<RowStart> Walk(size_t rows) {
    std::vector<RowStart> out;
    double seconds = 0;
    while (out.size() < rows) {
      if (tickCounter_ > 1) {
        --tickCounter_;
      } else if (delayCount_ == 0) {
        delaySet_ = false;
        RowStep();
        // row_ is stepped right after this, so commands see the row being played, while the next
        // RowStep starts from the row after it.
        out.push_back({order_, row_, seconds});
        ++row_;
      } else {
        // Each count holds the row for another full speed_ ticks. At speed 6, SE1 sets the count
        // to 2 and the row lasts 6 + 12 = 18 ticks.
        --delayCount_;
        tickCounter_ = speed_;
      }
      // Added after RowStep, so a tempo command already applies to the first tick of its own row.
      seconds += TickSeconds(tempo_);
    }
    return out;
  }

 private:
  void Advance() {
    order_ = (order_ + 1) % 256;
    loopStart_ = 0;
    if (order_ == static_cast<int>(m_.orders.size())) order_ = 0;
  }

  void RowStep() {
    if (++guard_ > 100000) throw std::runtime_error("the order list never reaches a pattern");
    if (row_ >= kRowsPerPattern) {
      row_ = 0;
      Advance();
    }
    bool checks = true;
    if (breakPending_) {
      breakPending_ = false;
      row_ = breakRow_;
      order_ = order_ + 1 == static_cast<int>(m_.orders.size()) ? 0 : order_ + 1;
      // A break skips the jump and loop tests, so a jump set on the same row stays pending until a
      // later row start, or until a marker below turns the tests on again.
      checks = false;
    }
    for (;;) {
      if (checks && jumpPending_) {
        jumpPending_ = false;
        order_ = jumpOrder_;
        row_ = 0;
        if (order_ >= kJumpAdvances) {
          Advance();
          continue;  // to the marker test with the advanced order
        }
      }
      if (checks && loopPending_) {
        // SB2 sets the count to 3. It goes to 2 and 1, jumping back each time, and then to 0, so
        // the section plays three times.
        if (--loopCount_ != 0) {
          loopPending_ = false;
          row_ = loopStart_;
        } else {
          loopActive_ = false;
          // The request stays pending here. With no other command in between, the next row start
          // wraps the count from 0 to 255 and sets row_ to loopStart_, which is the row due
          // anyway.
          loopStart_ = row_ + 1;
        }
      }
      if (order_ >= static_cast<int>(m_.orders.size()))
        throw std::runtime_error("a jump leaves the order list");
      if (m_.orders[order_] < kFirstMarker) break;
      // A marker: the speed goes back to the initial one and the advance runs again, pending
      // requests included.
      speed_ = m_.initialSpeed;
      Advance();
      checks = true;
    }
    if (row_ >= kRowsPerPattern) throw std::runtime_error("a pattern break goes past row 63");
    guard_ = 0;
    const s3m::Pattern& p = m_.patterns.at(m_.orders[order_]);
    // Channels run in order, so when two set the speed, tempo, jump or break, the higher channel
    // wins.
    for (int c = 0; c < m_.EnabledChannels(); ++c) Command(p.at(row_, c));
    // Set after the commands, so a new speed gives the length of the row that carries it.
    tickCounter_ = speed_;
  }

  void Command(const s3m::Cell& cell) {
    const int p = cell.info, x = p >> 4, y = p & 15;
    switch (cell.command) {
      case s3m::Command('A'):
        if (p) speed_ = p;
        break;
      case s3m::Command('B'):
        jumpOrder_ = p;
        jumpPending_ = true;
        break;
      case s3m::Command('C'):
        // The two hex digits are read as decimal: 0x32 means row 32.
        breakRow_ = 10 * x + y;
        breakPending_ = true;
        break;
      case s3m::Command('T'):
        tempo_ = p;
        if (tempo_ < 33) throw std::runtime_error("tempo below 33");
        break;
      case s3m::Command('S'):
        if (x == 0xB) {
          if (y == 0) {
            loopStart_ = row_;
          } else {
            // Passing the same loop command again must not restart the count, or the loop would
            // not end.
            if (!loopActive_) {
              loopActive_ = true;
              loopCount_ = static_cast<uint8_t>(y + 1);
            }
            loopPending_ = true;
          }
        } else if (x == 0xE && !delaySet_) {
          delaySet_ = true;
          delayCount_ = y + 1;  // our player holds the row y + 1 further row times
        }
        break;
    }
  }

  const s3m::Module& m_;
  int speed_, tempo_;
  int order_ = 0, row_ = 0;
  int tickCounter_ = 0, delayCount_ = 0;
  bool delaySet_ = false;
  bool breakPending_ = false, jumpPending_ = false, loopPending_ = false, loopActive_ = false;
  int breakRow_ = 0, jumpOrder_ = 0, loopStart_ = 0;
  uint8_t loopCount_ = 0;
  int guard_ = 0;
};

}  // namespace

double TickSeconds(int tempo) {
  return player::TimerStepsPerTick(uint8_t(tempo)) * 320e-6;
}

// Starts from the first order with the module's initial speed and tempo on each call.
std::vector<RowStart> WalkSong(const s3m::Module& module, size_t rows) {
  return Sequencer(module).Walk(rows);
}

}  // namespace song
