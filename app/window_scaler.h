// The window's picture where the processor draws it (no GPU): the VGA's frame scaled by area to
// the picture's size in the window, as 0xFFRRGGBB words, the same pixels as FrameScaler gives.
// Only what changed is drawn again: the spans of source rows that differ from the frame before,
// and the output pixels they reach; the rectangles drawn are handed back for the window to show,
// so that an unchanged pixel costs nothing.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "app/area_axis.h"
#include "app/frame_changes.h"
#include "platform/host/vga.h"

namespace app {

class WindowScaler {
 public:
  struct Rect {
    int x, y, w, h;
  };

  WindowScaler(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  // The picture: its own, or wherever DrawInto put it.
  const uint32_t* data() const { return out_; }
  size_t stride() const { return stride_; }  // words a row
  // Draws from now on into pixels, stride words a row (a window's surface, which keeps what was
  // drawn), or into its own picture again (nullptr). What is there is taken as drawn: the next
  // Scale should be whole.
  void DrawInto(uint32_t* pixels, size_t stride);

  // Brings the picture up to the frame on show in frame, redrawing what changed with it (or
  // all of it: whole); the rectangles that were drawn.
  const std::vector<Rect>& Scale(const FrameChanges& frame, bool whole = false);

 private:
  void Prepare(const FrameChanges& frame);
  static void Reach(const AreaAxis& axis, int outputs, std::vector<int>* first,
                    std::vector<int>* end);
  // Output pixels [x0, x1) of output rows [y0, y1).
  void DrawRows(int y0, int y1, int x0, int x1);
  // Of output row y, in general and for an enlarged picture.
  void Draw(int y, int x0, int x1);
  void DrawEnlarged(int y, int x0, int x1, int rows = 1);  // rows: of the same source row
  void Widen(const uint8_t* row, int x0, int x1, uint16_t* out) const;

  int width_, height_;
  const FrameChanges* frame_ = nullptr;
  std::array<uint8_t, 768> dac_{};
  bool drawnOnce_ = false;
  AreaAxis across_, down_;
  // The output columns a source column reaches, and the output rows a source row does.
  std::vector<int> columnFirst_, columnEnd_, rowFirst_, rowEnd_;
  bool enlarged_ = false;
  std::vector<uint32_t> firstSource_;        // across, for an enlarged picture
  std::vector<uint16_t> firstWeight_;        // of 256: 256 for one source pixel alone
  std::array<uint32_t, 256> colours_{};      // 0xFFRRGGBB
  std::array<uint16_t, 256 * 3> palette_{};  // 8-bit components times 256
  std::vector<uint32_t> own_;
  uint32_t* out_;
  size_t stride_;
  std::vector<uint16_t> widened_;  // source rows scaled across, 8 fraction bits
  std::vector<uint32_t> sum_;
  std::vector<Rect> drawn_;
  std::vector<size_t> above_, here_;  // the rectangles of the source row above and this one
};

}  // namespace app
