#include "services/frame_meter.h"

#if defined(ZORVA_FRAME_METER)

#include "platform/hw.h"
#include "services/timer_clock.h"

namespace {

// A wait that ends more than one and a half refreshes after the last one has let one go by.
constexpr uint32_t kMissedRefreshCounts = kRefreshCounts + kRefreshCounts / 2;

struct SceneCounts {
  uint16_t frames;
  uint16_t over;    // work longer than one refresh
  uint16_t missed;  // refreshes that went by without a new frame
  uint32_t longest;
  uint32_t total;
};

SceneCounts counts[uint8_t(MeterScene::kCount)] = {};
MeterScene scene = MeterScene::kZoom;
bool started = false;
bool counting = false;  // in a scene, not in a set-up
bool aligned = false;   // the current frame's work began at the end of a retrace wait
uint32_t workStart = 0;
uint32_t workEnd = 0;
bool textStarted = false;

char line[80];
uint16_t length = 0;

void Put(const char* text) {
  while (*text != 0 && length < sizeof(line) - 3) line[length++] = *text++;
}

// A number right-aligned in width columns.
void PutNumber(uint32_t value, uint16_t width) {
  char digits[10];
  uint16_t n = 0;
  do {
    digits[n++] = char('0' + value % 10);
    value /= 10;
  } while (value != 0 && n < sizeof(digits));
  for (uint16_t pad = n; pad < width; ++pad) Put(" ");
  while (n != 0) {
    const char digit[2] = {digits[--n], 0};
    Put(digit);
  }
}

// Timer counts as a share of one refresh, in per cent.
uint32_t Percent(uint32_t timerCounts) {
  return timerCounts / (kRefreshCounts / 100);
}

void PrintLine() {
  line[length++] = '\r';
  line[length++] = '\n';
  line[length] = '$';
  hw::DosPrint(line);
  length = 0;
}

constexpr const char* kSceneNames[uint8_t(MeterScene::kCount)] = {
    "zoom    ", "curtain ", "split   ", "reveal  ", "main    ", "fade-out", "end     "};

}  // namespace

void MeterSetUp() {
  started = true;
  counting = false;
}

void MeterEnter(MeterScene next) {
  scene = next;
  counting = started;
  aligned = false;
  workStart = TimerCounts();
}

void MeterResume() {
  aligned = false;
  workStart = TimerCounts();
}

void MeterWaitBegins() {
  if (counting) workEnd = TimerCounts();
}

void MeterWaitEnds() {
  if (!counting) return;
  const uint32_t now = TimerCounts();
  SceneCounts& c = counts[uint8_t(scene)];
  const uint32_t work = workEnd - workStart;
  ++c.frames;
  if (work > kRefreshCounts) ++c.over;
  if (aligned && now - workStart > kMissedRefreshCounts) ++c.missed;
  if (work > c.longest) c.longest = work;
  c.total += work;
  workStart = now;
  aligned = true;
}

bool MeterShowDone(uint16_t pageStart) {
  if (pageStart != 0) textStarted = true;
  return textStarted && pageStart == 0;
}

void MeterReport() {
  if (!started) return;
  Put("scene     frames  over 1 refresh  refreshes missed  longest  average");
  PrintLine();
  for (uint8_t s = 0; s < uint8_t(MeterScene::kCount); ++s) {
    const SceneCounts& c = counts[s];
    Put(kSceneNames[s]);
    PutNumber(c.frames, 8);
    PutNumber(c.over, 16);
    PutNumber(c.missed, 18);
    PutNumber(Percent(c.longest), 8);
    Put("%");
    PutNumber(c.frames == 0 ? 0 : Percent(c.total / c.frames), 8);
    Put("%");
    PrintLine();
  }
}

#endif
