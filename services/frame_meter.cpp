#include "services/frame_meter.h"

#if defined(ZORVA_FRAME_METER)

#include "platform/hw.h"

namespace {

// The 8254's channel 0 counts 1,193,182 Hz down from 65,536 and raises the BIOS tick at each
// reload. In mode 2 it counts by one (in the BIOS's mode 3 by two, twice a period), so the
// ticks and the count read together give the time to 1/1,193,182 s.
constexpr uint16_t kPitData0 = 0x40;
constexpr uint16_t kPitControl = 0x43;
constexpr uint8_t kChannel0Mode2 = 0x34;  // counter 0, low then high byte, mode 2
constexpr uint8_t kChannel0Mode3 = 0x36;  // the BIOS's own mode
constexpr uint8_t kLatchChannel0 = 0x00;
const hw::FarPtr kBiosTicks(0x0040, 0x006C);

// One refresh of the 400-line mode: 800 x 449 dots at 25.175 MHz, in timer counts.
constexpr uint32_t kRefreshCounts = 17025;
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

// Timer counts since the BIOS tick count's low word was 0: wraps once an hour, and every
// difference of two readings less than an hour apart is right. A tick that comes between the
// two reads of the tick count makes the reading start again.
//
// The count may also have started its next period before the tick that this raises has been
// counted (DOSBox lets the time of a port read run past a reload before the interrupt comes): the
// reading is then one period early, earlier than the one before it, and is put right.
uint32_t lastReading = 0;
bool haveReading = false;

uint32_t Now() {
  for (;;) {
    const uint16_t ticks = hw::Read16(kBiosTicks);
    hw::Out8(kPitControl, kLatchChannel0);
    const uint8_t low = hw::In8(kPitData0);
    const uint8_t high = hw::In8(kPitData0);
    if (hw::Read16(kBiosTicks) != ticks) continue;
    const uint16_t count = uint16_t(low | high << 8);
    uint32_t reading = uint32_t(ticks) << 16 | uint16_t(0u - count);
    if (haveReading && int32_t(reading - lastReading) < 0) reading += 0x10000;
    lastReading = reading;
    haveReading = true;
    return reading;
  }
}

void SetTimerMode(uint8_t mode) {
  hw::DisableInterrupts();
  hw::Out8(kPitControl, mode);
  hw::Out8(kPitData0, 0);  // 65,536: the BIOS's 18.2 Hz
  hw::Out8(kPitData0, 0);
  hw::EnableInterrupts();
}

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
  if (!started) {
    SetTimerMode(kChannel0Mode2);
    started = true;
  }
  counting = false;
}

void MeterEnter(MeterScene next) {
  scene = next;
  counting = started;
  aligned = false;
  workStart = Now();
}

void MeterResume() {
  aligned = false;
  workStart = Now();
}

void MeterWaitBegins() {
  if (counting) workEnd = Now();
}

void MeterWaitEnds() {
  if (!counting) return;
  const uint32_t now = Now();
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
  SetTimerMode(kChannel0Mode3);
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
