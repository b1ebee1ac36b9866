// Plays a module through our own player on the emulated PC's Gravis Ultrasound, as the show does
// with the card at 0x240, IRQ 5, and keeps what the card puts out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace review {

struct CardRender {
  std::vector<int16_t> stereo;  // interleaved frames at rate
  double rate = 0;
  // The frame at which each order began to play, in the order the song reached them.
  struct Mark {
    size_t frame;
    int order;
  };
  std::vector<Mark> orders;
  // Every change of the song position the foreground could see: seconds since the song was
  // started, the order and the row counter (r + 1 while pattern row r sounds).
  struct Position {
    double seconds;
    int order, row;
  };
  std::vector<Position> positions;
  std::string error;  // empty when the song loaded and played
};

CardRender RenderOnCard(const std::vector<uint8_t>& module, double seconds);

}  // namespace review
