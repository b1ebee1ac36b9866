// The main scene's layers on either machine, built as its own DOS program (SCENEBEN.COM) and as
// a native one that runs the same code on the emulated PC.
//
//   check  draws 300 frames of bars, stars and text from the data file's font and prints a
//          checksum of video memory every 50 frames: both machines must print the same lines.
//   time   draws the heaviest frame (bars at full height, the largest page held, stars), or
//          with the word "typical" a lighter one (bars at half height, the first page), 350
//          times and prints the BIOS clock ticks it took (18.2 a second; 350 frames at 70 Hz
//          are 91 ticks). Meaningful under DOSBox with fixed cycles, not natively. The words
//          "-3D", "-S" and "-T" after it leave out the bars, the stars or the text; "-F" leaves
//          out the flip, so that the ticks measure the frames' work alone (91 ticks: each frame
//          takes one display refresh).
//
// Needs "zorva.dat" in the current directory.
#include <stddef.h>
#include <stdint.h>

#include "control/entry.h"
#include "control/switches.h"
#include "platform/hw.h"
#include "scenes/bar_model.h"
#include "scenes/bars.h"
#include "scenes/font.h"
#include "scenes/main_scene.h"
#include "scenes/starfield.h"
#include "scenes/writer.h"
#include "scenes/writer_text.h"
#include "services/data_file.h"
#include "services/shared_constants.h"
#include "sound/gus.h"
#include "sound/shared_state.h"
#include "video/screen.h"
#include "video/vga_regs.h"

namespace {

constexpr uint16_t kGcReadMap = 4;

char line[40];

void PrintHexLine(const char* label, uint32_t value) {
  size_t n = 0;
  while (*label) line[n++] = *label++;
  line[n++] = ' ';
  for (int shift = 28; shift >= 0; shift -= 4)
    line[n++] = "0123456789ABCDEF"[(value >> shift) & 15];
  line[n++] = '\r';
  line[n++] = '\n';
  line[n++] = '$';
  hw::DosPrint(line);
}

// All four planes of the 64 KB window, plane by plane.
uint32_t VideoChecksum() {
  uint32_t sum = 0x811C9DC5u;
  for (uint8_t plane = 0; plane < 4; ++plane) {
    vga::WriteIndexed(vga::kGraphics, kGcReadMap, plane);
    for (uint32_t offset = 0; offset < 65536; ++offset) {
      sum = (sum ^ hw::Read8(hw::FarPtr(vga::kVideoSegment, uint16_t(offset)))) * 16777619u;
    }
  }
  return sum;
}

// The command tail's words: the mode first, then the layers to leave out.
bool TailHas(const char* word) {
  const hw::FarPtr psp = hw::ProgramSegmentPrefix();
  const uint16_t end = uint16_t(0x81 + hw::Read8(psp.At(0x80)));
  for (uint16_t start = 0x81; start < end; ++start) {
    uint16_t i = start;
    const char* w = word;
    while (*w && i < end && hw::Read8(psp.At(i)) == uint8_t(*w)) ++w, ++i;
    if (*w == 0 && (i == end || hw::Read8(psp.At(i)) == ' ')) return true;
  }
  return false;
}

void SetUp() {
  SetPlanarMode();
  FillLineOffsets();
  ResetFaceOrder();
  InitStars();
  LoadFont();
  Driver.SoundEnabled = 1;
}

void Check() {
  SetUp();
  Writer.WriterDelay = 20;
  for (uint16_t frame = 1; frame <= 300; ++frame) {
    // Levels as a song would raise them: each bar now and then, to its own height.
    for (uint16_t b = 0; b < 8; ++b) {
      if ((frame + 7 * b) % 37 == 0) BarLevels[b] = 20 + 5 * b;
    }
    if (frame == 120) MainScene.NextPageRequest = 1;  // a key: the first page slides early
    MainScene.BarsShiftX = frame < 100 ? -(100 - frame) * 65536 : 0;
    MainSceneFrame();
    if (frame % 50 == 0) PrintHexLine("frame", VideoChecksum());
  }
}

void Time() {
  SetUp();
  MainScene.No3D = TailHas("-3D");
  MainScene.NoStars = TailHas("-S");
  Writer.WriterDelay = TailHas("-T") ? 60000 : 0;
  // The largest page, or with "typical" the first (130 bytes) and bars at half height.
  const bool typical = TailHas("typical");
  const int32_t level = typical ? 32 : 63;
  uint16_t page = 0, pos = 0;
  while (page < (typical ? 0 : 4)) {
    if (WriterText[pos++] == kEndOfPage) ++page;
  }
  Writer.PageStart = pos;
  Writer.TypedCount = 1000;
  Writer.HoldCount = 60000;
  const hw::FarPtr biosTicks(0x40, 0x6C);
  const bool paced = !TailHas("-F");
  const uint16_t start = hw::Read16(biosTicks);
  for (uint16_t i = 0; i < 350; ++i) {
    for (uint16_t b = 0; b < 8; ++b) BarLevels[b] = level;
    if (paced) {
      MainSceneFrame();
      continue;
    }
    // The frame's work without the wait for the display: what it costs, not what it shows.
    vga::SetMapMask(0x0F);
    hw::Fill32(PageBase(Video.DrawPage).At(mainscene::kWindowTop * kBytesPerLine), 0, 5800);
    if (MainScene.NoStars != 1) DrawStars();
    if (MainScene.No3D != 1) BarsFrame(MainScene.SpinAngle, 0);
    WriterFrame();
    if (++MainScene.SpinAngle == 720) MainScene.SpinAngle = 0;
    if (MainScene.NoStars != 1) MoveStars();
  }
  const uint16_t ticks = uint16_t(hw::Read16(biosTicks) - start);
  hw::BiosSetVideoMode(3);
  PrintHexLine("ticks", ticks);
}

}  // namespace

void ZorvaMain() {
  hw::DosResize(hw::ProgramSegmentPrefix().segment, program::kParagraphs);
  if (!hw::DosOpenRead(datafile::kName, &DataFile)) {
    hw::DosPrint("no zorva.dat\r\n$");
    hw::DosExit(1);
  }
  if (TailHas("time")) {
    Time();
  } else {
    Check();
    hw::BiosSetVideoMode(3);
  }
  hw::DosExit(0);
}
