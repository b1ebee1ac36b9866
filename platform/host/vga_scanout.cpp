// What the monitor shows: the CRT controller's walk through video memory, line by line, turned
// into DAC indices through the attribute controller.
#include <algorithm>
#include <cstring>

#include "platform/host/vga.h"

namespace host {

uint32_t Frame::Rgb(int x, int y) const {
  const uint8_t index = pixels[size_t(y) * width + x];
  auto widen = [](uint8_t c) { return uint32_t((c << 2) | (c >> 4)); };
  return widen(dac[index * 3]) << 16 | widen(dac[index * 3 + 1]) << 8 | widen(dac[index * 3 + 2]);
}

std::vector<uint8_t> Frame::ToRgb() const {
  std::vector<uint8_t> rgb(pixels.size() * 3);
  for (size_t i = 0; i < pixels.size(); ++i) {
    for (int c = 0; c < 3; ++c) {
      const uint8_t v = dac[pixels[i] * 3 + c];
      rgb[i * 3 + c] = uint8_t((v << 2) | (v >> 4));
    }
  }
  return rgb;
}

Frame Vga::Scanout() const {
  Frame frame;
  ScanoutInto(frame);
  return frame;
}

void Vga::ScanoutInto(Frame& frame) const {
  frame.dac = dac_;
  frame.text = false;
  const bool graphics = attr_[0x10] & 0x01;
  if (graphics) {
    ScanoutGraphics(frame);
  } else {
    ScanoutText(frame);
  }
}

namespace {

// The memory address of character clock `counter` under the CRTC's addressing mode.
uint32_t MemoryAddress(uint32_t counter, const std::array<uint8_t, 32>& crtc) {
  if (crtc[0x14] & 0x40) return (counter << 2) & 0xFFFF;  // double-word
  if (!(crtc[0x17] & 0x40)) {                             // word mode
    const uint32_t wrapBit = (crtc[0x17] & 0x20) ? (counter >> 15) : (counter >> 13);
    return ((counter << 1) | (wrapBit & 1)) & 0xFFFF;
  }
  return counter & 0xFFFF;  // byte mode
}

// One line of the 256-colour mode in byte addressing: pixel 4c + p is plane p's byte at
// address + c, the address wrapping at 64 KB; in memory as the card keeps it, the bytes of the
// line in their order.
void LineOf256Colours(const uint8_t* planeBytes, uint32_t address, uint32_t chars, uint8_t mask,
                      uint8_t* out) {
  uint32_t c = 0;
  while (c < chars) {
    const uint32_t at = (address + c) & 0xFFFF;
    const uint32_t run = std::min(chars - c, 0x10000 - at);
    std::memcpy(out + size_t(c) * 4, planeBytes + size_t(at) * 4, size_t(run) * 4);
    c += run;
  }
  if (mask != 0xFF) {
    for (uint32_t i = 0; i < chars * 4; ++i) out[i] &= mask;
  }
}

}  // namespace

void Vga::ScanoutGraphics(Frame& frame) const {
  const Timing t = CurrentTiming();
  const uint32_t chars = crtc_[1] + 1;
  const bool colour256 = attr_[0x10] & 0x40;
  frame.width = int(colour256 ? chars * 4 : chars * 8);
  frame.height = int(t.displayLines);
  frame.pixels.resize(size_t(frame.width) * frame.height);
  const uint32_t maxScan = crtc_[9] & 0x1F;
  const bool doubleScan = crtc_[9] & 0x80;
  const uint32_t rowAdvance = uint32_t(crtc_[0x13]) * 2;
  const uint32_t lineCompare = LineCompare();
  const bool byteMode = !(crtc_[0x14] & 0x40) && (crtc_[0x17] & 0x40);
  uint32_t rowStart = displayStart_;
  uint32_t rowScan = 0;
  uint32_t shownRow = 0;  // the memory row of the line before, when it was one of these
  bool shown = false;
  for (uint32_t line = 0; line < t.displayLines; ++line) {
    uint8_t* out = frame.pixels.data() + size_t(line) * frame.width;
    if (colour256 && shown && rowStart == shownRow) {
      // The same memory row again (scan doubling, a repeated scan line): the same pixels.
      std::memcpy(out, out - frame.width, size_t(frame.width));
    } else if (colour256 && byteMode) {
      LineOf256Colours(PlaneBytes(), rowStart, chars, dacMask_, out);
    } else {
      for (uint32_t c = 0; c < chars; ++c) {
        const uint32_t address = MemoryAddress(rowStart + c, crtc_);
        if (colour256) {
          for (int p = 0; p < 4; ++p) out[c * 4 + p] = PlaneByte(p, address) & dacMask_;
        } else {
          for (int bit = 7; bit >= 0; --bit) {
            uint8_t index = 0;
            for (int p = 0; p < 4; ++p) index |= ((PlaneByte(p, address) >> bit) & 1) << p;
            out[c * 8 + (7 - bit)] = attr_[index & attr_[0x12] & 0x0F] & dacMask_;
          }
        }
      }
    }
    shownRow = rowStart;
    shown = true;
    // Each memory row is shown maxScan + 1 times, twice that with double scanning.
    const uint32_t repeats = (maxScan + 1) * (doubleScan ? 2 : 1);
    if (++rowScan >= repeats) {
      rowScan = 0;
      rowStart += rowAdvance;
    }
    if (line == lineCompare) {
      rowStart = 0;
      rowScan = 0;
    }
  }
}

void Vga::ScanoutText(Frame& frame) const {
  const Timing t = CurrentTiming();
  const uint32_t chars = crtc_[1] + 1;
  const uint32_t dotsPerChar = (seq_[1] & 1) ? 8 : 9;
  frame.text = true;
  frame.width = int(chars * dotsPerChar);
  frame.height = int(t.displayLines);
  frame.pixels.resize(size_t(frame.width) * frame.height);
  const uint32_t cellHeight = (crtc_[9] & 0x1F) + 1;
  const uint32_t rowAdvance = uint32_t(crtc_[0x13]) * 2;
  // The cursor: on for 8 frames, off for 8; lines from the start to the end register.
  const uint32_t cursorAt = uint32_t(crtc_[0x0E]) << 8 | crtc_[0x0F];
  const bool cursorShown = !(crtc_[0x0A] & 0x20) && !((frameIndex_ >> 3) & 1);
  const uint32_t cursorFirst = crtc_[0x0A] & 0x1F, cursorLast = crtc_[0x0B] & 0x1F;
  uint32_t rowStart = displayStart_;
  uint32_t rowScan = 0;
  for (uint32_t line = 0; line < t.displayLines; ++line) {
    uint8_t* out = frame.pixels.data() + size_t(line) * frame.width;
    const bool cursorLine = cursorShown && rowScan >= cursorFirst && rowScan <= cursorLast;
    for (uint32_t c = 0; c < chars; ++c) {
      const uint32_t address = MemoryAddress(rowStart + c, crtc_);
      const uint8_t ch = PlaneByte(0, address);
      const uint8_t at = PlaneByte(1, address);
      const uint8_t glyphRow = PlaneByte(2, uint32_t(ch) * 32 + rowScan);
      const uint8_t fg = attr_[at & 0x0F] & dacMask_;
      const uint8_t bg = attr_[(at >> 4) & 0x07] & dacMask_;
      for (uint32_t dot = 0; dot < dotsPerChar; ++dot) {
        bool on;
        if (dot < 8) {
          on = glyphRow & (0x80 >> dot);
        } else {
          on = (ch >= 0xC0 && ch <= 0xDF) && (glyphRow & 1);  // line-drawing characters
        }
        out[c * dotsPerChar + dot] = on ? fg : bg;
      }
      if (cursorLine && ((rowStart + c) & 0xFFFF) == cursorAt) {
        std::fill_n(out + c * dotsPerChar, dotsPerChar, fg);
      }
    }
    if (++rowScan >= cellHeight) {
      rowScan = 0;
      rowStart += rowAdvance;
    }
  }
}

}  // namespace host
