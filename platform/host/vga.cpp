#include "platform/host/vga.h"

#include <algorithm>

namespace host {

namespace {
constexpr uint64_t kDotClock25 = 25175000;
constexpr uint64_t kDotClock28 = 28322000;
}  // namespace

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

Vga::Vga(const Clock& clock) : clock_(clock) {
  BiosSetMode(0x03);
  timing_ = CurrentTiming();
}

// ---------------------------------------------------------------------------------------------
// Timing

Vga::Timing Vga::CurrentTiming() const {
  Timing t{};
  t.dotClockHz = ((misc_ >> 2) & 3) == 1 ? kDotClock28 : kDotClock25;
  const uint32_t dotsPerChar = (seq_[1] & 1) ? 8 : 9;
  t.dotsPerLine = (uint32_t(crtc_[0]) + 5) * dotsPerChar;
  const uint8_t ovf = crtc_[7];
  const uint32_t vtotal = crtc_[6] | ((ovf & 0x01) << 8) | ((ovf & 0x20) << 4);
  const uint32_t vdisp = crtc_[0x12] | ((ovf & 0x02) << 7) | ((ovf & 0x40) << 3);
  const uint32_t vrs = crtc_[0x10] | ((ovf & 0x04) << 6) | ((ovf & 0x80) << 2);
  t.linesPerFrame = std::max<uint32_t>(vtotal + 2, 2);
  t.displayLines = std::min(vdisp + 1, t.linesPerFrame);
  t.retraceStartLine = std::min(vrs, t.linesPerFrame - 1);
  // The retrace ends when the low four bits of the line counter match the end register.
  uint32_t end = t.retraceStartLine + 1;
  while ((end & 0x0F) != (crtc_[0x11] & 0x0F) && end < t.retraceStartLine + 16) ++end;
  t.retraceEndLine = std::min(end, t.linesPerFrame);
  t.displayDots = (uint32_t(crtc_[1]) + 1) * dotsPerChar;
  return t;
}

Time Vga::FrameStart(uint64_t index) const {
  const uint64_t dots = uint64_t(timing_.dotsPerLine) * timing_.linesPerFrame;
  return epoch_ + ScaledTime((index - epochFrame_) * dots, 1, timing_.dotClockHz);
}

Time Vga::LineTime(uint32_t line) const {
  return DotTime(line * timing_.dotsPerLine);
}

Time Vga::DotTime(uint32_t dots) const {
  return ScaledTime(dots, 1, timing_.dotClockHz);
}

Time Vga::FramePeriod() const {
  return FrameStart(frameIndex_ + 1) - FrameStart(frameIndex_);
}

Time Vga::NextEvent() const {
  const Time start = FrameStart(frameIndex_);
  if (!retraceCaptured_) return start + LineTime(timing_.retraceStartLine);
  return FrameStart(frameIndex_ + 1);
}

void Vga::RunUntil(Time now) {
  for (;;) {
    const Time start = FrameStart(frameIndex_);
    if (!retraceCaptured_) {
      const Time retrace = start + LineTime(timing_.retraceStartLine);
      if (retrace > now) break;
      retraceCaptured_ = true;
      if (frameSink_) {
        Frame frame = Scanout();
        frame.number = frameIndex_;
        frame.time = retrace;
        frameSink_(frame);
      }
      continue;
    }
    const Time next = FrameStart(frameIndex_ + 1);
    if (next > now) break;
    // A new frame: register changes to the timing take effect from here on.
    ++frameIndex_;
    retraceCaptured_ = false;
    const Timing fresh = CurrentTiming();
    if (fresh.dotClockHz != timing_.dotClockHz || fresh.dotsPerLine != timing_.dotsPerLine ||
        fresh.linesPerFrame != timing_.linesPerFrame) {
      epoch_ = next;
      epochFrame_ = frameIndex_;
    }
    timing_ = fresh;
  }
}

bool Vga::InVerticalRetrace(Time now) const {
  const Time start = FrameStart(frameIndex_);
  if (now < start) return false;
  const Time into = now - start;
  return into >= LineTime(timing_.retraceStartLine) && into < LineTime(timing_.retraceEndLine);
}

uint8_t Vga::InputStatus1(Time now) const {
  const Time start = FrameStart(frameIndex_);
  const Time into = now >= start ? now - start : 0;
  const uint32_t line = uint32_t(std::min<uint64_t>(
      PeriodsIn(into, timing_.dotsPerLine, timing_.dotClockHz), timing_.linesPerFrame - 1));
  uint8_t value = 0;
  const bool retrace = line >= timing_.retraceStartLine && line < timing_.retraceEndLine;
  if (retrace) value |= 0x08;
  bool blank = line >= timing_.displayLines;
  if (!blank) {
    const Time dotInLine = into - LineTime(line);
    blank = dotInLine >= DotTime(timing_.displayDots);
  }
  if (blank) value |= 0x01;
  return value;
}

Time Vga::NextStatusChange(uint16_t port) {
  if (port != 0x3DA && port != 0x3BA) return kNever;
  // The next moment at which bit 0 or bit 3 flips: a line's end of display, a line start, the
  // retrace's start or end, or the next frame.
  const Time now = clock_.Now();
  const Time start = FrameStart(frameIndex_);
  const Time into = now >= start ? now - start : 0;
  const uint32_t line = uint32_t(PeriodsIn(into, timing_.dotsPerLine, timing_.dotClockHz));
  Time candidate = FrameStart(frameIndex_ + 1);
  if (line < timing_.displayLines) {
    const Time displayEnd = start + LineTime(line) + DotTime(timing_.displayDots);
    if (displayEnd > now) return displayEnd;
    return start + LineTime(line + 1);
  }
  for (uint32_t edge : {timing_.retraceStartLine, timing_.retraceEndLine}) {
    const Time t = start + LineTime(edge);
    if (t > now) candidate = std::min(candidate, t);
  }
  return candidate;
}

// ---------------------------------------------------------------------------------------------
// Ports

uint16_t Vga::LineCompare() const {
  return uint16_t(crtc_[0x18] | ((crtc_[7] & 0x10) << 4) | ((crtc_[9] & 0x40) << 3));
}

uint8_t Vga::In8(uint16_t port) {
  const bool color = misc_ & 1;
  switch (port) {
    case 0x3C0:
      return attrIndex_;
    case 0x3C1:
      return attr_[attrIndex_ & 0x1F];
    case 0x3C2:
      return 0x10;  // input status 0: switch sense
    case 0x3C4:
      return seqIndex_;
    case 0x3C5:
      return seq_[seqIndex_ & 7];
    case 0x3C6:
      return dacMask_;
    case 0x3C7:
      return 0x00;  // DAC state: write mode
    case 0x3C8:
      return dacWriteIndex_;
    case 0x3C9: {
      const uint8_t v = dac_[dacReadIndex_ * 3 + dacReadPhase_];
      if (++dacReadPhase_ == 3) {
        dacReadPhase_ = 0;
        ++dacReadIndex_;
      }
      return v;
    }
    case 0x3CC:
      return misc_;
    case 0x3CE:
      return gcIndex_;
    case 0x3CF:
      return gc_[gcIndex_ & 15];
    case 0x3B4:
    case 0x3D4:
      return crtcIndex_;
    case 0x3B5:
    case 0x3D5:
      if ((port == 0x3D5) != color) return 0xFF;
      return crtc_[crtcIndex_ & 31];
    case 0x3BA:
    case 0x3DA:
      if ((port == 0x3DA) != color) return 0xFF;
      attrFlipFlopData_ = false;
      return InputStatus1(clock_.Now());
    default:
      return 0xFF;
  }
}

void Vga::Out8(uint16_t port, uint8_t value) {
  const bool color = misc_ & 1;
  switch (port) {
    case 0x3C0:
      if (!attrFlipFlopData_) {
        attrIndex_ = value & 0x3F;
      } else if ((attrIndex_ & 0x1F) < 0x15) {
        attr_[attrIndex_ & 0x1F] = value;
      }
      attrFlipFlopData_ = !attrFlipFlopData_;
      break;
    case 0x3C2:
      misc_ = value;
      break;
    case 0x3C4:
      seqIndex_ = value;
      break;
    case 0x3C5:
      if ((seqIndex_ & 7) < 5) seq_[seqIndex_ & 7] = value;
      break;
    case 0x3C6:
      dacMask_ = value;
      break;
    case 0x3C7:
      dacReadIndex_ = value;
      dacReadPhase_ = 0;
      break;
    case 0x3C8:
      dacWriteIndex_ = value;
      dacWritePhase_ = 0;
      break;
    case 0x3C9:
      dacWriteLatch_[dacWritePhase_] = value & 0x3F;
      if (++dacWritePhase_ == 3) {
        std::copy(dacWriteLatch_.begin(), dacWriteLatch_.end(), dac_.begin() + dacWriteIndex_ * 3);
        dacWritePhase_ = 0;
        ++dacWriteIndex_;
      }
      break;
    case 0x3CE:
      gcIndex_ = value;
      break;
    case 0x3CF:
      if ((gcIndex_ & 15) < 9) gc_[gcIndex_ & 15] = value;
      break;
    case 0x3B4:
    case 0x3D4:
      crtcIndex_ = value;
      break;
    case 0x3B5:
    case 0x3D5: {
      if ((port == 0x3D5) != color) break;
      const uint8_t index = crtcIndex_ & 31;
      if (index > 0x18) break;
      if (index <= 7 && (crtc_[0x11] & 0x80)) {
        // Registers 0-7 are write-protected, except the line compare's bit 8 in register 7.
        if (index == 7) crtc_[7] = uint8_t((crtc_[7] & ~0x10) | (value & 0x10));
        break;
      }
      crtc_[index] = value;
      break;
    }
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// Memory

bool Vga::MapsAddress(uint32_t linear) const {
  switch ((gc_[6] >> 2) & 3) {
    case 0:
      return linear >= 0xA0000 && linear < 0xC0000;
    case 1:
      return linear >= 0xA0000 && linear < 0xB0000;
    case 2:
      return linear >= 0xB0000 && linear < 0xB8000;
    default:
      return linear >= 0xB8000 && linear < 0xC0000;
  }
}

uint32_t Vga::PlaneOffset(uint32_t linear, uint8_t* planeMask) const {
  static constexpr uint32_t kBase[4] = {0xA0000, 0xA0000, 0xB0000, 0xB8000};
  const uint32_t offset = linear - kBase[(gc_[6] >> 2) & 3];
  if (seq_[4] & 0x08) {  // chain 4: the low two address bits pick the plane
    *planeMask = uint8_t(1 << (offset & 3));
    return offset & 0xFFFC;
  }
  if (!(seq_[4] & 0x04)) {  // odd/even: even addresses to planes 0 and 2, odd to 1 and 3
    *planeMask = (offset & 1) ? 0x0A : 0x05;
    return offset & 0xFFFE;
  }
  *planeMask = 0x0F;
  return offset & 0xFFFF;
}

uint8_t Vga::ReadMemory(uint32_t linear) {
  if (!MapsAddress(linear)) return 0xFF;
  uint8_t planeMask;
  const uint32_t offset = PlaneOffset(linear, &planeMask);
  for (int p = 0; p < 4; ++p) latch_[p] = planes_[p][offset];
  if (gc_[5] & 0x08) {  // read mode 1: colour compare
    uint8_t result = 0xFF;
    for (int p = 0; p < 4; ++p) {
      if (!(gc_[7] & (1 << p))) continue;
      const uint8_t want = (gc_[2] & (1 << p)) ? 0xFF : 0x00;
      result &= uint8_t(~(latch_[p] ^ want));
    }
    return result;
  }
  int plane;
  if (seq_[4] & 0x08) {
    plane = linear & 3;
  } else if (!(seq_[4] & 0x04)) {
    plane = (gc_[4] & 2) | (linear & 1);
  } else {
    plane = gc_[4] & 3;
  }
  return latch_[plane];
}

void Vga::WriteMemory(uint32_t linear, uint8_t value) {
  if (!MapsAddress(linear)) return;
  uint8_t planeMask;
  const uint32_t offset = PlaneOffset(linear, &planeMask);
  planeMask &= seq_[2] & 0x0F;
  if (!planeMask) return;
  const uint8_t mode = gc_[5] & 3;
  const uint8_t rotate = gc_[3] & 7;
  const uint8_t function = (gc_[3] >> 3) & 3;
  const uint8_t bitMask = gc_[8];
  if (mode == 0 && rotate == 0 && function == 0 && bitMask == 0xFF && (gc_[1] & 0x0F) == 0) {
    for (int p = 0; p < 4; ++p) {
      if (planeMask & (1 << p)) planes_[p][offset] = value;
    }
    return;
  }
  const uint8_t rotated = uint8_t((value >> rotate) | (value << ((8 - rotate) & 7)));
  for (int p = 0; p < 4; ++p) {
    if (!(planeMask & (1 << p))) continue;
    const uint8_t setReset = (gc_[0] & (1 << p)) ? 0xFF : 0x00;
    uint8_t data;
    uint8_t mask = bitMask;
    switch (mode) {
      case 0:
        data = (gc_[1] & (1 << p)) ? setReset : rotated;
        break;
      case 1:
        planes_[p][offset] = latch_[p];
        continue;
      case 2:
        data = (value & (1 << p)) ? 0xFF : 0x00;
        break;
      default:
        data = setReset;
        mask = rotated & bitMask;
        break;
    }
    switch (function) {
      case 1:
        data &= latch_[p];
        break;
      case 2:
        data |= latch_[p];
        break;
      case 3:
        data ^= latch_[p];
        break;
      default:
        break;
    }
    planes_[p][offset] = uint8_t((data & mask) | (latch_[p] & ~mask));
  }
}

// ---------------------------------------------------------------------------------------------
// Scanout

Frame Vga::Scanout() const {
  Frame frame;
  frame.dac = dac_;
  const bool graphics = attr_[0x10] & 0x01;
  if (graphics) {
    ScanoutGraphics(frame);
  } else {
    ScanoutText(frame);
  }
  return frame;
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

}  // namespace

void Vga::ScanoutGraphics(Frame& frame) const {
  const Timing t = CurrentTiming();
  const uint32_t chars = crtc_[1] + 1;
  const bool colour256 = attr_[0x10] & 0x40;
  frame.width = int(colour256 ? chars * 4 : chars * 8);
  frame.height = int(t.displayLines);
  frame.pixels.assign(size_t(frame.width) * frame.height, 0);
  const uint32_t maxScan = crtc_[9] & 0x1F;
  const bool doubleScan = crtc_[9] & 0x80;
  const uint32_t rowAdvance = uint32_t(crtc_[0x13]) * 2;
  const uint32_t lineCompare = LineCompare();
  uint32_t rowStart = StartAddress();
  uint32_t rowScan = 0;
  for (uint32_t line = 0; line < t.displayLines; ++line) {
    uint8_t* out = frame.pixels.data() + size_t(line) * frame.width;
    for (uint32_t c = 0; c < chars; ++c) {
      const uint32_t address = MemoryAddress(rowStart + c, crtc_);
      if (colour256) {
        for (int p = 0; p < 4; ++p) out[c * 4 + p] = planes_[p][address] & dacMask_;
      } else {
        for (int bit = 7; bit >= 0; --bit) {
          uint8_t index = 0;
          for (int p = 0; p < 4; ++p) index |= ((planes_[p][address] >> bit) & 1) << p;
          out[c * 8 + (7 - bit)] = attr_[index & attr_[0x12] & 0x0F] & dacMask_;
        }
      }
    }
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
  frame.pixels.assign(size_t(frame.width) * frame.height, 0);
  const uint32_t cellHeight = (crtc_[9] & 0x1F) + 1;
  const uint32_t rowAdvance = uint32_t(crtc_[0x13]) * 2;
  // The cursor: on for 8 frames, off for 8; lines from the start to the end register.
  const uint32_t cursorAt = uint32_t(crtc_[0x0E]) << 8 | crtc_[0x0F];
  const bool cursorShown = !(crtc_[0x0A] & 0x20) && !((frameIndex_ >> 3) & 1);
  const uint32_t cursorFirst = crtc_[0x0A] & 0x1F, cursorLast = crtc_[0x0B] & 0x1F;
  uint32_t rowStart = StartAddress();
  uint32_t rowScan = 0;
  for (uint32_t line = 0; line < t.displayLines; ++line) {
    uint8_t* out = frame.pixels.data() + size_t(line) * frame.width;
    const bool cursorLine = cursorShown && rowScan >= cursorFirst && rowScan <= cursorLast;
    for (uint32_t c = 0; c < chars; ++c) {
      const uint32_t address = MemoryAddress(rowStart + c, crtc_);
      const uint8_t ch = planes_[0][address];
      const uint8_t at = planes_[1][address];
      const uint8_t glyphRow = planes_[2][(uint32_t(ch) * 32 + rowScan) & 0xFFFF];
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
