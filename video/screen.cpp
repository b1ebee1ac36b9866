#include "video/screen.h"

#include "services/frame_meter.h"
#include "services/timer_clock.h"
#include "video/vga_regs.h"

constinit VideoState Video;

namespace {

constexpr uint8_t kBiosMode13 = 0x13;
constexpr uint8_t kGcMode = 5;
constexpr uint8_t kGcMisc = 6;
constexpr uint8_t kCrtcStartHigh = 0x0C;
constexpr uint8_t kCrtcStartLow = 0x0D;
constexpr uint8_t kCrtcOverflow = 0x07;
constexpr uint8_t kCrtcMaxScanLine = 0x09;
constexpr uint8_t kCrtcRetraceEnd = 0x11;
constexpr uint8_t kCrtcUnderline = 0x14;
constexpr uint8_t kCrtcModeControl = 0x17;
constexpr uint8_t kCrtcLineCompare = 0x18;

// The vertical retrace pulse lasts two lines of 800 dots at 25.175 MHz: 76 timer counts.
constexpr uint32_t kPulseCounts = 76;
// What the display's and the timer's crystals and the frame's rounding may put between the
// retraces worked out from the last one seen and the real ones, over kTrustedFrames.
constexpr uint32_t kDriftCounts = 38;
constexpr uint32_t kTrustedFrames = 16;
constexpr uint32_t kMargin = kPulseCounts + kDriftCounts;

void WaitWhileRetrace() {
  while (hw::In8(vga::kInputStatus1) & vga::kRetraceBit) {
  }
}

enum class Due : uint8_t { kAhead, kNear, kGoneBy };

// Where the retrace that a wait begun at `began` (a timer reading) waits for stands: still
// ahead, near, or gone by. Retraces come a refresh apart from the last one seen; the one that
// counts is the first due after the wait began, with room for the pulse and the drift, so that
// what was written before the wait (the page flip's start address) came before it and the
// display has taken it. Without a retrace seen lately the wait can only look for the next one.
Due RetraceDue(uint32_t began) {
  if (Video.RetraceSeen == 0) return Due::kAhead;
  const uint32_t now = TimerCounts() - Video.RetraceAt;
  if (now > kTrustedFrames * kRefreshCounts) return Due::kAhead;
  const uint32_t earliest = began - Video.RetraceAt + kMargin;
  const uint32_t due = (earliest + kRefreshCounts - 1) / kRefreshCounts * kRefreshCounts;
  if (now >= due + kMargin) return Due::kGoneBy;
  return now + kMargin < due ? Due::kAhead : Due::kNear;
}

// Until a retrace begins, or has begun and ended unseen while an interrupt held the processor
// through the whole of its two-line pulse (the card's timer interrupt, which runs the player,
// can take longer than that). After each interrupt, and for as long as the retrace is near, the
// timer tells.
void WaitForRetrace() {
  uint16_t interrupts = hw::InterruptsTaken();
  const uint32_t began = TimerCounts();
  bool look = false;
  for (;;) {
    if (hw::In8(vga::kInputStatus1) & vga::kRetraceBit) break;
    const uint16_t taken = hw::InterruptsTaken();
    look = look || taken != interrupts;
    interrupts = taken;
    if (!look) continue;
    const Due due = RetraceDue(began);
    if (due == Due::kGoneBy) return;
    look = due == Due::kNear;
  }
  Video.RetraceAt = TimerCounts();
  Video.RetraceSeen = 1;
}

void ChangeIndexed(uint16_t port, uint8_t index, uint8_t clear, uint8_t set) {
  const uint8_t value = vga::ReadIndexed(port, index);
  vga::WriteIndexed(port, index, uint8_t((value & ~clear) | set));
}

}  // namespace

void SetPlanarMode() {
  hw::BiosSetVideoMode(kBiosMode13);
  ChangeIndexed(vga::kGraphics, kGcMode, 0x10, 0);               // odd/even off
  ChangeIndexed(vga::kGraphics, kGcMisc, 0x02, 0);               // chain odd/even off
  ChangeIndexed(vga::kSequencer, vga::kMemoryMode, 0x08, 0x04);  // chain 4 off, odd/even off
  // The BIOS left all four planes enabled: 65,536 bytes of zeros clear all 256 KB.
  hw::Fill32(hw::FarPtr(vga::kVideoSegment, 0), 0, 16384);
  // Maximum scan line 0, no double scan: each of the 400 lines shows its own row.
  vga::WriteIndexed(vga::kCrtc, kCrtcMaxScanLine,
                    uint8_t(vga::ReadIndexed(vga::kCrtc, kCrtcMaxScanLine) & 0x70));
  ChangeIndexed(vga::kCrtc, kCrtcUnderline, 0x40, 0);    // double-word addressing off
  ChangeIndexed(vga::kCrtc, kCrtcModeControl, 0, 0x40);  // byte addressing
  // The mode set may have moved the frame's timing.
  Video.RetraceSeen = 0;
}

void WaitRetrace() {
  MeterWaitBegins();
  WaitWhileRetrace();
  WaitForRetrace();
  MeterWaitEnds();
}

void FlipPage() {
  const uint16_t address = Video.DrawPage.address;
  MeterWaitBegins();
  WaitWhileRetrace();
  hw::DisableInterrupts();
  vga::WriteIndexed(vga::kCrtc, kCrtcStartHigh, uint8_t(address >> 8));
  vga::WriteIndexed(vga::kCrtc, kCrtcStartLow, uint8_t(address & 0xFF));
  hw::EnableInterrupts();
  WaitForRetrace();
  MeterWaitEnds();
  Video.DrawPage = Video.DrawPage.address == kPage0.address ? kPage1 : kPage0;
}

void PlotPixel(uint16_t x, uint16_t y, uint8_t colour) {
  vga::SetMapMask(uint8_t(1 << (x & 3)));
  hw::Write8(PageBase(Video.DrawPage).At(uint16_t(Video.LineOffsets[y] + (x >> 2))), colour);
}

void SetSplitScreen(uint16_t start, uint16_t line) {
  vga::WriteIndexed(vga::kCrtc, kCrtcStartHigh, uint8_t(start >> 8));
  vga::WriteIndexed(vga::kCrtc, kCrtcStartLow, uint8_t(start & 0xFF));
  vga::WriteIndexed(vga::kCrtc, kCrtcLineCompare, uint8_t(line & 0xFF));
  ChangeIndexed(vga::kCrtc, kCrtcRetraceEnd, 0x80, 0);  // unlock registers 0-7
  ChangeIndexed(vga::kCrtc, kCrtcOverflow, 0x10, uint8_t((line >> 4) & 0x10));
  ChangeIndexed(vga::kCrtc, kCrtcMaxScanLine, 0x40, 0);  // bit 9 of the line: always 0 here
}

void FillLineOffsets() {
  for (uint16_t y = 0; y < kScreenHeight; ++y) Video.LineOffsets[y] = uint16_t(y * kBytesPerLine);
}
