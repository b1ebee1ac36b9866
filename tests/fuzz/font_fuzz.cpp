// The font loader on a fuzzed font block (the bytes of zorva.dat from the font's offset on), then
// every glyph drawn where the writer can put one and a few frames of the writer itself.
#include <cstddef>
#include <cstdint>

#include "fuzz_pc.h"
#include "scenes/font.h"
#include "scenes/main_scene.h"
#include "scenes/writer.h"
#include "services/data_file.h"
#include "video/screen.h"

namespace {

// Left edge, right edge and the last rows above the writer's clip line.
constexpr struct {
  int16_t x;
  uint16_t y;
} kPlaces[] = {{0, 100}, {-7, 55}, {316, 200}, {160, 340}, {160, 344}, {160, 345}};

constexpr int kTypingFrames = 40;
constexpr int kWholePageFrames = 12;

void LoadAndDraw() {
  fuzz::StartProgram();
  FillLineOffsets();
  LoadFont();
  SetPlanarMode();
  for (const GlyphEntry& glyph : GlyphTable) {
    for (const auto& place : kPlaces) DrawGlyph(glyph, place.x, place.y);
  }
  Writer.WriterDelay = 0;
  for (int f = 0; f < kTypingFrames; ++f) WriterFrame();
  // Whole pages at once: the hold, the slide and the next page's start.
  for (int f = 0; f < kWholePageFrames; ++f) {
    Writer.TypedCount = 0xFFFF;
    MainScene.NextPageRequest = 1;
    WriterFrame();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::BeginInput();
  fuzz::WriteDataFileFrom(datafile::kFont, data, size);
  fuzz::Pc pc({});
  pc.RunOrAbort(&LoadAndDraw);
  return 0;
}
