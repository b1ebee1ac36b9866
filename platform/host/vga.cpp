/*
 * Answers processor reads and writes of the card's registers and starts the beam. Most registers
 * are an index port and a data port, so a data access acts on the index written last. Colours and
 * attributes also depend on a position within a sequence, kept between calls. Writes to the
 * sequencer and graphics controller refresh the cached write path, which memory stores then
 * follow.
 */
#include "platform/host/vga.h"

#include <algorithm>

namespace host {

// The order matters: the mode set fills the registers, the timing is worked out from them, and the
// frame and retrace times need that timing.
Vga::Vga(const Clock& clock) : clock_(clock) {
  BiosSetMode(0x03);
  TakeTiming(CurrentTiming());
  nextFrameStart_ = FrameStart(1);
  retraceStart_ = beam_.lineStart[timing_.retraceStartLine];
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
        // The 8-bit index wraps from 255 to 0, so the table is never overrun.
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
      return ReadInputStatus(port);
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
      // Index and data share this port and alternate; reading input status 1 makes the next write
      // an index again.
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
      if ((seqIndex_ & 7) == 2) {
        SetMapMask(value);  // set for nearly every column drawn
      } else {
        UpdateWritePath();
      }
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
        // The colour changes only once its third component arrives, so no half-written entry is
        // ever seen.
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
      UpdateWritePath();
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
      // Register 0x11 itself stays writable, so a program can lift the protection.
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

}  // namespace host
