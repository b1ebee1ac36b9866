// The VGA: sequencer, graphics controller, CRT controller, attribute controller, DAC, 256 KB of
// planar memory behind the 0xA0000 window, and the beam that scans it out.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/host/device.h"

namespace host {

static_assert(std::endian::native == std::endian::little, "video memory keeps plane p in byte p");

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

class Vga final : public PortDevice, public TimedDevice {
 public:
  static constexpr uint32_t kPlaneSize = 65536;
  using FrameSink = std::function<void(const Frame&)>;
  // Whether a retrace's frame is looked at: the others go to the sink without their picture
  // (no size, no pixels).
  using PictureWanted = std::function<bool(uint64_t number)>;

  explicit Vga(const Clock& clock);

  // Ports 0x3B4-0x3DA.
  uint8_t In8(uint16_t port) override;
  void Out8(uint16_t port, uint8_t value) override;
  // Input status 1 at 0x3DA (0x3BA with monochrome addressing), which a wait for the retrace
  // polls: bit 0 the display blanked, bit 3 the vertical retrace.
  static constexpr bool IsInputStatus(uint16_t port) { return port == 0x3DA || port == 0x3BA; }
  uint8_t ReadInputStatus(uint16_t port) {
    if ((port == 0x3DA) != bool(misc_ & 1)) return 0xFF;
    attrFlipFlopData_ = false;
    return StatusAt(clock_.Now()).value;
  }
  void Out16(uint16_t port, uint16_t value) override {  // index, then data
    if (port == 0x3C4 && (value & 0xFF) == 2) {
      // The map mask, set for nearly every column drawn.
      seqIndex_ = 2;
      seq_[2] = uint8_t(value >> 8);
      SetMapMask(seq_[2]);
      return;
    }
    Vga::Out8(port, uint8_t(value));
    Vga::Out8(uint16_t(port + 1), uint8_t(value >> 8));
  }
  Time NextStatusChange(uint16_t port) override {
    return IsInputStatus(port) ? StatusAt(clock_.Now()).change : kNever;
  }
  bool StatusMayChange(uint16_t port) const override { return IsInputStatus(port); }
  // A local-bus card of the 486 era: a quarter of an ISA cycle.
  Time AccessCost() const override { return 250 * kNanosecond; }
  // The beam runs by itself: no register the program reaches moves it before the next frame.
  bool ReadsMoveEvents() const override { return false; }
  bool WriteMovesEvents(uint16_t /*port*/) const override { return false; }

  // The beam.
  Time NextEvent() const override { return retraceCaptured_ ? nextFrameStart_ : retraceStart_; }
  void RunUntil(Time now) override;
  void SetFrameSink(FrameSink sink, PictureWanted wanted = {}) {
    frameSink_ = std::move(sink);
    pictureWanted_ = std::move(wanted);
  }

  // The processor's view of video memory (linear real-mode addresses).
  uint8_t ReadMemory(uint32_t linear);
  void WriteMemory(uint32_t linear, uint8_t value);
  // Blocks of processor writes inside one 64 KB segment that lies wholly in 0xA0000-0xBFFFF
  // (segmentBase = segment * 16). Each leaves the card as the same writes one at a time would,
  // under the registers as they stand: count stores of value from offset on, stride bytes apart;
  // bytes stores of a repeating 32-bit pattern (low byte first) from offset on; count given
  // bytes from offset on (count below 64 KB).
  void FillStrided(uint32_t segmentBase, uint16_t offset, uint8_t value, uint32_t count,
                   uint16_t stride) {
    const WritePath& w = write_;
    const uint32_t span = count == 0 ? 0 : (count - 1) * stride;
    const uint32_t first = segmentBase + offset;
    const uint32_t plane = (first - w.base) & 0xFFFF;
    if (w.onePlane >= 0 && offset + span < 0x10000 && first >= w.first && first + span < w.end &&
        plane + span < 0x10000) {
      // A column of one plane in the window, neither segment nor plane wrapping: a byte every
      // stride offsets.
      uint8_t* out = PlaneBytes() + size_t(plane) * 4 + w.onePlane;
      const size_t step = size_t(stride) * 4;
      uint32_t i = 0;
      for (; i + 4 <= count; i += 4, out += 4 * step) {
        out[0] = value;
        out[step] = value;
        out[2 * step] = value;
        out[3 * step] = value;
      }
      for (; i < count; ++i, out += step) *out = value;
      return;
    }
    FillStridedSlow(segmentBase, offset, value, count, stride);
  }
  void FillPattern(uint32_t segmentBase, uint16_t offset, uint32_t pattern, uint32_t bytes);
  void WriteBlock(uint32_t segmentBase, uint16_t offset, const uint8_t* values, uint32_t count);
  // count stores of values[i] at offsets[i], in that order.
  void WriteScattered(uint32_t segmentBase, const uint16_t* offsets, const uint8_t* values,
                      size_t count);
  // Where the writes into a segment go while each of them is a plain store into one plane (the
  // map mask names one, write mode 0 without set/reset, rotation or logical function, all bits):
  // that plane's bytes, one in four of the bytes here, at segment offset + delta; only the
  // segment's offsets in [first, last) are answered. Null under any other registers.
  struct PlaneStore {
    uint8_t* bytes;
    uint16_t delta;
    uint32_t first, last;
    bool Holds(uint16_t offset) const { return uint32_t(offset) - first < last - first; }
    void Store(uint16_t offset, uint8_t value) const {
      bytes[size_t(uint16_t(offset + delta)) * 4] = value;
    }
  };
  std::optional<PlaneStore> OnePlaneStore(uint32_t segmentBase);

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
  uint8_t PlaneByte(int plane, uint32_t offset) const {
    return uint8_t(memory_[offset & 0xFFFF] >> (8 * (plane & 3)));
  }
  uint8_t Sequencer(int index) const { return seq_[index & 7]; }
  uint8_t Graphics(int index) const { return gc_[index & 15]; }
  uint8_t Crtc(int index) const { return crtc_[index & 31]; }
  const std::array<uint8_t, 768>& Dac() const { return dac_; }
  // The start address registers as the program last wrote them, and the start address that the
  // display uses: the CRT controller takes the registers at the start of each vertical retrace,
  // so a write shows from the frame after that retrace. The line compare, the offset and the
  // other registers act as they stand.
  uint16_t StartAddress() const { return uint16_t(crtc_[0x0C] << 8 | crtc_[0x0D]); }
  uint16_t DisplayStart() const { return displayStart_; }
  uint16_t LineCompare() const;
  bool InVerticalRetrace(Time now) const;
  // The frame the monitor would show if the beam started now.
  Frame Scanout() const;
  uint64_t framesStarted() const { return frameIndex_; }
  // Length of one frame under the current timing.
  Time FramePeriod() const { return nextFrameStart_ - frameStart_; }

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
  // The times of a timing, worked out once when it takes effect. Line l starts lineStart[l]
  // after its frame (floor of the exact time); the line counter shows l from lineReached[l] on
  // (the exact time rounded up).
  struct Beam {
    Time framePeriodWhole = 0;  // a frame lasts framePeriodWhole + framePeriodRest / dot clock ps
    uint64_t framePeriodRest = 0;
    std::vector<Time> lineStart;
    std::vector<Time> lineReached;
    Time displayLength = 0;  // from a line's start to the end of its display
  };
  // Input status 1 and the next moment it may change, as seen from `from` until `until`.
  struct Status {
    Time from = 0;
    Time until = 0;
    uint8_t value = 0;
    Time change = kNever;
    uint32_t line = 0;  // the line counter at from, where the next look starts counting
  };
  // How processor writes reach the planes, decided from the registers whenever one of them
  // changes.
  enum class Addressing : uint8_t { kPlanar, kChain4, kOddEven };
  struct WritePath {
    uint32_t first = 0, end = 0;  // the linear addresses the card answers
    uint32_t base = 0;            // where plane offset 0 is
    Addressing addressing = Addressing::kPlanar;
    uint8_t planes = 0;  // the map mask
    bool plain = false;  // every enabled plane stores the written byte as it is
    // The plane that a store goes to as it is, when it goes to one only (planar addressing,
    // plain, one plane enabled); otherwise -1.
    int8_t onePlane = -1;
    // The graphics controller's write registers, a byte per plane where they are per plane.
    uint8_t mode = 0, rotate = 0, function = 0;
    uint32_t setReset = 0, enableSetReset = 0, bitMask = 0;
  };

  Timing CurrentTiming() const;
  void TakeTiming(const Timing& timing);
  Time FrameStart(uint64_t index) const;
  const Status& StatusAt(Time now) const {
    if (now >= status_.from && now < status_.until) return status_;
    return StatusFrom(now);
  }
  const Status& StatusFrom(Time now) const;
  // Out of line, so that the look within a frame stays short.
  [[gnu::noinline]] const Status& StatusCounted(Time now) const;
  // Input status 1 through a frame of the current timing, worked out once: from `at` (after the
  // frame's start) on, `value`, and the next change at `change` after the start (kNever: the next
  // frame's start), up to the next step's `at`.
  struct StatusStep {
    Time at;
    Time change;
    uint8_t value;
  };
  Status StatusInFrame(Time into, uint32_t fromLine) const;
  [[gnu::noinline]] void MakeStatusSteps() const;
  void ScanoutGraphics(Frame& frame) const;
  void ScanoutText(Frame& frame) const;
  void ScanoutInto(Frame& frame) const;
  uint32_t PlaneOffset(uint32_t linear, uint8_t* planeMask) const;
  void UpdateWritePath();
  void SetMapMask(uint8_t mask) {
    WritePath& w = write_;
    w.planes = mask & 0x0F;
    const bool one = w.planes != 0 && (w.planes & (w.planes - 1)) == 0;
    w.onePlane = int8_t(
        one && w.plain && w.addressing == Addressing::kPlanar ? std::countr_zero(w.planes) : -1);
  }
  void FillStridedSlow(uint32_t segmentBase, uint16_t offset, uint8_t value, uint32_t count,
                       uint16_t stride);
  // What the four planes take, a byte each, when the processor writes value, under the registers
  // and the latches.
  uint32_t StoredWord(uint8_t value) const;
  uint8_t* PlaneBytes() { return reinterpret_cast<uint8_t*>(memory_.data()); }
  const uint8_t* PlaneBytes() const { return reinterpret_cast<const uint8_t*>(memory_.data()); }

  // Video memory: at each offset the four planes' bytes side by side, plane p's in byte p of the
  // word (the host is little-endian), so that what lies at one offset moves together.
  std::array<uint32_t, kPlaneSize> memory_{};
  uint32_t latches_ = 0;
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
  WritePath write_;

  // Beam: frames are counted from epoch_ under timing_, which a mode change may replace at the
  // next frame start.
  Timing timing_{};
  Beam beam_;
  Time epoch_ = 0;
  uint64_t epochFrame_ = 0;
  uint64_t frameIndex_ = 0;       // frame the beam is in
  Time frameStart_ = 0;           // when it began
  Time nextFrameStart_ = 0;       // when the next one begins
  Time retraceStart_ = 0;         // when its vertical retrace begins
  bool retraceCaptured_ = false;  // the current frame's retrace has been reported
  uint16_t displayStart_ = 0;     // the start address taken at the last retrace
  mutable Status status_;
  mutable std::vector<StatusStep> statusSteps_;  // empty until asked for under a timing
  mutable size_t statusStep_ = 0;                // the step of the last look
  const Clock& clock_;
  FrameSink frameSink_;
  PictureWanted pictureWanted_;
  Frame capture_;  // the frame handed to the sink, its pixels kept from one retrace to the next
};

}  // namespace host
