// The VGA: sequencer, graphics controller, CRT controller, attribute controller, DAC, 256 KB of
// planar memory behind the 0xA0000 window, and the beam that scans it out.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/host/device.h"

namespace host {

// One picture as the monitor shows it, taken at the start of a vertical retrace.
struct Frame {
  uint64_t number = 0;  // counts retraces since power-on
  Time time = 0;        // when the retrace began
  int width = 0;
  int height = 0;
  bool text = false;               // a text mode (width counts dots of 8- or 9-dot characters)
  std::vector<uint8_t> pixels;     // DAC indices, row by row
  std::array<uint8_t, 768> dac{};  // 6-bit components, as loaded at that moment

  // 0xRRGGBB of pixel (x, y), 6-bit DAC values widened to 8 bits.
  uint32_t Rgb(int x, int y) const;
  // The whole frame as 8-bit RGB triplets.
  std::vector<uint8_t> ToRgb() const;
};

class Vga : public PortDevice, public TimedDevice {
 public:
  static constexpr uint32_t kPlaneSize = 65536;
  using FrameSink = std::function<void(const Frame&)>;

  explicit Vga(const Clock& clock);

  // Ports 0x3B4-0x3DA.
  uint8_t In8(uint16_t port) override;
  void Out8(uint16_t port, uint8_t value) override;
  Time NextStatusChange(uint16_t port) override;
  // A local-bus card of the 486 era: a quarter of an ISA cycle.
  Time AccessCost() const override { return 250 * kNanosecond; }

  // The beam.
  Time NextEvent() const override;
  void RunUntil(Time now) override;
  void SetFrameSink(FrameSink sink) { frameSink_ = std::move(sink); }

  // The processor's view of video memory (linear real-mode addresses).
  bool MapsAddress(uint32_t linear) const;
  uint8_t ReadMemory(uint32_t linear);
  void WriteMemory(uint32_t linear, uint8_t value);

  // What the BIOS's mode set does to the card: the standard register set of the mode, its palette
  // and cleared memory.
  void BiosSetMode(uint8_t mode);
  // A text font the BIOS loads into plane 2 for text modes: 256 glyphs of 16 rows, one byte a row.
  void SetTextFont(std::vector<uint8_t> font) { textFont_ = std::move(font); }
  // What the BIOS's cursor positioning writes: CRTC registers 0x0E and 0x0F.
  void BiosSetCursor(uint16_t location) {
    crtc_[0x0E] = uint8_t(location >> 8);
    crtc_[0x0F] = uint8_t(location);
  }

  // Direct looks for tests and front ends; no side effects.
  uint8_t PlaneByte(int plane, uint32_t offset) const { return planes_[plane][offset & 0xFFFF]; }
  uint8_t Sequencer(int index) const { return seq_[index & 7]; }
  uint8_t Graphics(int index) const { return gc_[index & 15]; }
  uint8_t Crtc(int index) const { return crtc_[index & 31]; }
  uint8_t Attribute(int index) const { return attr_[index & 31]; }
  uint8_t MiscOutput() const { return misc_; }
  const std::array<uint8_t, 768>& Dac() const { return dac_; }
  uint16_t StartAddress() const { return uint16_t(crtc_[0x0C] << 8 | crtc_[0x0D]); }
  uint16_t LineCompare() const;
  bool InVerticalRetrace(Time now) const;
  // The frame the monitor would show if the beam started now.
  Frame Scanout() const;
  uint64_t framesStarted() const { return frameIndex_; }
  // Length of one frame under the current timing.
  Time FramePeriod() const;

 private:
  struct Timing {
    uint64_t dotClockHz;
    uint32_t dotsPerLine;
    uint32_t linesPerFrame;
    uint32_t retraceStartLine;
    uint32_t retraceEndLine;
    uint32_t displayLines;
    uint32_t displayDots;
  };
  Timing CurrentTiming() const;
  Time FrameStart(uint64_t index) const;
  Time LineTime(uint32_t line) const;
  Time DotTime(uint32_t dots) const;
  uint8_t InputStatus1(Time now) const;
  void ScanoutGraphics(Frame& frame) const;
  void ScanoutText(Frame& frame) const;
  uint32_t PlaneOffset(uint32_t windowOffset, uint8_t* planeMask) const;

  std::array<std::array<uint8_t, kPlaneSize>, 4> planes_{};
  std::array<uint8_t, 4> latch_{};
  std::array<uint8_t, 8> seq_{};
  std::array<uint8_t, 16> gc_{};
  std::array<uint8_t, 32> crtc_{};
  std::array<uint8_t, 32> attr_{};
  std::array<uint8_t, 768> dac_{};
  uint8_t misc_ = 0x63;
  uint8_t seqIndex_ = 0, gcIndex_ = 0, crtcIndex_ = 0, attrIndex_ = 0;
  bool attrFlipFlopData_ = false;
  uint8_t dacWriteIndex_ = 0, dacReadIndex_ = 0, dacWritePhase_ = 0, dacReadPhase_ = 0;
  uint8_t dacMask_ = 0xFF;
  std::array<uint8_t, 3> dacWriteLatch_{};
  std::vector<uint8_t> textFont_;

  // Beam: frames are counted from epoch_ under timing_, which a mode change may replace at the
  // next frame start.
  Timing timing_{};
  Time epoch_ = 0;
  uint64_t epochFrame_ = 0;
  uint64_t frameIndex_ = 0;       // frame the beam is in
  bool retraceCaptured_ = false;  // the current frame's retrace has been reported
  const Clock& clock_;
  FrameSink frameSink_;
};

}  // namespace host
