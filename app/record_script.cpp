#include "app/record_script.h"

#include "scenes/writer.h"
#include "scenes/writer_text.h"

namespace app {

namespace {

constexpr uint8_t kEscMake = 0x01;
constexpr uint8_t kEscBreak = 0x81;

// Where the text's last page starts: after the last page end but one.
uint16_t LastPageStart() {
  uint16_t start = 0, next = 0;
  for (uint16_t i = 0; i < kWriterTextBytes && WriterText[i] != kEndOfText; ++i) {
    if (WriterText[i] == kEndOfPage) {
      start = next;
      next = uint16_t(i + 1);
    }
  }
  return start;
}

}  // namespace

EscapeAfterText::EscapeAfterText(host::KeyboardController& keyboard) : keyboard_(keyboard) {}

void EscapeAfterText::RunUntil(host::Time now) {
  if (step_ == 0) {
    static const uint16_t last = LastPageStart();
    if (Writer.PageStart == last && Writer.PageTop > text::kPageTopRow) {
      keyboard_.Send(kEscMake);
      step_ = 1;
      next_ = now + kHold;
      return;
    }
    next_ = now + kLook;
  } else if (step_ == 1) {
    keyboard_.Send(kEscBreak);
    step_ = 2;
    next_ = host::kNever;
  }
}

host::Time EscapeAfterText::ExpectedLength() {
  // Each page: a frame for each byte, the hold, and the slide out of the window; the last page
  // only to the start of its slide.
  constexpr uint64_t kSlideFrames = (kPageLeaveRow - text::kPageTopRow) / kPageSlideStep + 1;
  uint64_t frames = kWriterStartDelay;
  for (uint16_t i = 0; i < kWriterTextBytes && WriterText[i] != kEndOfText; ++i) {
    frames += WriterText[i] == kEndOfPage ? kPageHoldFrames + kSlideFrames : 1;
  }
  frames -= frames > kSlideFrames ? kSlideFrames : 0;
  // The menu and the intro with the song before the main scene, some 30 s; the fade, the end
  // picture and its fade after Esc, some 5 s.
  return 35 * host::kSecond + host::ScaledTime(frames * 800 * 449, 1, 25175000);
}

}  // namespace app
