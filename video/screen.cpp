#include "video/screen.h"

#include "services/frame_meter.h"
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

void WaitWhileRetrace() {
  while (hw::In8(vga::kInputStatus1) & vga::kRetraceBit) {
  }
}

void WaitForRetrace() {
  while (!(hw::In8(vga::kInputStatus1) & vga::kRetraceBit)) {
  }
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
