#include "scenes/writer_text.h"

#include "scenes/fixed_table.h"

namespace {

constexpr char kRule[] = "----------------------------------";
constexpr const char* kPageEnd = nullptr;

// One string per line, the pages closed by kPageEnd.
constexpr const char* kLines[] = {
    kRule,
    "",
    "Hello, sceners!",
    "",
    "You are invited to",
    "",
    "THE VELMORA PARTY 96",
    "",
    kRule,
    kPageEnd,

    kRule,
    "",
    "Three days of demos,",
    "music and pixels",
    "",
    "in the old town of Velmora",
    "",
    kRule,
    kPageEnd,

    "",
    kRule,
    "WHERE",
    "",
    "Orvenhal Hall",
    "Tarrow Street 19",
    "",
    kRule,
    kPageEnd,

    kRule,
    "WHEN",
    "",
    "Friday 25 October 1996",
    "to Sunday 27 October",
    "",
    "Doors open 18:00",
    "",
    kRule,
    kPageEnd,

    kRule,
    "COMPETITIONS",
    "",
    "PC demo  -  64k intro  -  4k intro",
    "Multichannel music  -  4ch music",
    "Graphics  -  ANSI  -  Wild",
    "All entries on disk",
    "by Saturday 14:00",
    kRule,
    kPageEnd,

    kRule,
    "PRIZES",
    "",
    "A new sound card for the best demo!",
    "",
    "Cash for every competition",
    "",
    kRule,
    kPageEnd,

    kRule,
    "",
    "ENTRANCE",
    "",
    "35 crowns at the door",
    "",
    "Sleep for free",
    "",
    kRule,
    kPageEnd,

    kRule,
    "BRING",
    "",
    "Your computer and monitor",
    "",
    "Power strip, sleeping bag",
    "",
    kRule,
    kPageEnd,

    kRule,
    "",
    "No warez!",
    "",
    "No smoking in the hall",
    "",
    kRule,
    kPageEnd,

    kRule,
    "BY TRAIN",
    "",
    "To Velmora Central",
    "",
    "then tram 4 to the hall",
    "",
    kRule,
    kPageEnd,

    kRule,
    "BY CAR",
    "",
    "Take the lake road",
    "",
    "follow the yellow signs",
    "",
    kRule,
    kPageEnd,

    "",
    "",
    kRule,
    "CONTACT",
    "",
    "Halvik / Drevnik",
    "Skelfish / Oxalune",
    "",
    kRule,
    kPageEnd,

    kRule,
    "Write to",
    "",
    "Velmora Party",
    "P.O. Box 417, Velmora",
    "",
    kRule,
    kPageEnd,

    kRule,
    "Party BBS",
    "",
    "Lantern Deck",
    "",
    "+1 555 0142",
    "",
    kRule,
    kPageEnd,

    kRule,
    "THIS SHOW",
    "",
    "Code: Halvik",
    "Music: Tessaly Moon",
    "Pixels: Oxalune",
    "Words: Skelfish",
    "",
    kRule,
    kPageEnd,

    kRule,
    "GREETINGS TO",
    "",
    "Umbrax - Quillsand - Brummox",
    "Fennelwick - Yondervolt",
    "Nimbuline - Grimwold Tapes",
    "",
    kRule,
    kPageEnd,

    "",
    "",
    kRule,
    "",
    "See you",
    "",
    kRule,
    kPageEnd,

    "",
    kRule,
    "",
    "",
    "Now Looping Writer",
    "",
    kRule,
    kPageEnd,
};

// The bytes of the text: every line followed by 0, every page by 255, the whole by 254.
template <typename Emit>
consteval uint16_t Spell(Emit emit) {
  uint16_t n = 0;
  for (const char* line : kLines) {
    if (line == kPageEnd) {
      emit(n++, 255);
      continue;
    }
    for (; *line != 0; ++line) emit(n++, uint8_t(*line));
    emit(n++, 0);
  }
  emit(n++, 254);
  return n;
}

constexpr uint16_t kSize = Spell([](uint16_t, uint8_t) {});

consteval FixedTable<uint8_t, kSize> BuildText() {
  FixedTable<uint8_t, kSize> text{};
  Spell([&text](uint16_t at, uint8_t byte) { text[at] = byte; });
  return text;
}

constinit const FixedTable<uint8_t, kSize> kText = BuildText();

}  // namespace

const uint8_t* const WriterText = kText.items;
const uint16_t WriterTextSize = kSize;
