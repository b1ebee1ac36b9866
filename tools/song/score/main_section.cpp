// The main section, from order 3 on: verses, choruses, two breaks, a bridge and a breakdown.
// Its last pattern jumps back to order 3, so the main scene never hears the intro again.
#include <string>

#include "tools/song/instruments.h"
#include "tools/song/score/channels.h"
#include "tools/song/score/melodies.h"
#include "tools/song/score/parts.h"
#include "tools/song/score/score.h"

namespace score {
namespace {

using namespace song;

// One-bar drum figures.
constexpr const char* kKick4 = "k...k...k...k...";
constexpr const char* kKickPush = "k...k...k...k.k.";
constexpr const char* kClap24 = "....c.......c...";
constexpr const char* kSnare24 = "....s.......s...";
constexpr const char* kSnareFill = "....s...s.s.5789";
constexpr const char* kClapFill = "....c.......c.ss";
constexpr const char* kHats = "hj.jhj.jhj.jhj.j";
constexpr const char* kOpen = "..o...o...o...o.";
constexpr const char* kOpenBeforeFill = "..o...o.........";
constexpr const char* kHatsSoft = "..j...j...j...j.";
constexpr const char* kBreakKick = "k.k.......k..k..";
constexpr const char* kBreakSnare = "....s..g.g..s..g";
constexpr const char* kBreakHats = "hjhjhjhjhjhjhjoj";
// A silent bar still spells out its 16 rows, so that the bars after it keep their place in the
// grid.
constexpr const char* kRest = "................";

// One-bar bass riffs, written on A.
constexpr const char* kDrive = "A-3 . A-4 . A-3 . A-4 A-3 . A-3 A-4 . A-3 . E-4 A-4";
constexpr const char* kOctaves = "A-3 . A-4 . A-3 . A-4 . A-3 . A-4 . A-3 . A-4 .";
constexpr const char* kLong = "A-3 . . . . . . . . . . . A-4 . . .";
constexpr const char* kBroken = "A-3 . . A-3 . . A-4 . . A-3 . . A-4 . E-4 .";

// Joins four one-bar figures with bar lines. Grid checks the row count at each bar line, so a
// figure of 15 characters in one of the first three places throws instead of shifting the bars
// behind it.
std::string Bars(const char* a, const char* b, const char* c, const char* d) {
  return std::string(a) + "|" + b + "|" + c + "|" + d;
}
std::string Four(const char* bar) {
  return Bars(bar, bar, bar, bar);
}
std::string ThreeAndFill(const char* bar, const char* fill) {
  return Bars(bar, bar, bar, fill);
}

// The open hats, leaving the last half bar to the toms when they fill.
std::string OpenHats(bool fill) {
  // The fill t.t.m.ml starts at row 56 on the same channel, so the hats of rows 58 and 62 have to
  // go: both fall on a tom.
  return fill ? Bars(kOpen, kOpen, kOpen, kOpenBeforeFill) : Four(kOpen);
}

// What most patterns share; each section adds its own touches.
struct Layers {
  Progression chords;
  std::string kick, snare, hats, open;  // four-bar grids, empty for none
  // Drums gives each hit its own instrument, so one grid can mix claps and snares as kClapFill
  // does; this is the track's instrument for cells without one.
  uint8_t snareInstrument = kSnare;
  // A null text leaves the part out and its channel free for the section to fill by hand, as
  // Breakdown does with the stabs.
  const char* bass = nullptr;
  const char* stabs = nullptr;
  uint8_t stabVolume = 30;
  const char* arp = nullptr;
  uint8_t arpVolume = 24;
  uint8_t padVolume = 0;
  const char* lead = nullptr;
  uint8_t leadVolume = 44;
  bool harmony = false;  // the bell a third below the lead
  bool crash = true;     // on the first row
  bool riser = false;    // over the last bar
  bool toms = false;     // a tom fill over the last half bar
};

// Turns the layers into a pattern, one part at a time, each starting at row 0 except for the toms
// and the riser. It returns the builder rather than the pattern, so that sections such as
// BreakCalm and Breakdown can add to it before they take the result.
PatternBuilder Build(const Layers& l) {
  PatternBuilder p;
  if (!l.kick.empty()) p.Put(kKickCh, 0, kKick, Drums(l.kick));
  if (!l.snare.empty()) p.Put(kSnareCh, 0, l.snareInstrument, Drums(l.snare));
  if (!l.hats.empty()) p.Put(kHatCh, 0, kHatClosed, Drums(l.hats));
  if (!l.open.empty()) p.Put(kCounterCh, 0, kHatOpen, Drums(l.open));
  if (l.toms) p.Put(kCounterCh, 56, kTom, Drums("t.t.m.ml"));
  if (l.bass) p.Put(kBassCh, 0, kBass, Bass(l.chords, l.bass));
  if (l.stabs) p.Put(kStabCh, 0, kStabMinor, Stabs(l.chords, l.stabs, l.stabVolume));
  if (l.arp) p.Put(kArpCh, 0, kPluck, Arpeggio(l.chords, l.arp, l.arpVolume));
  if (l.padVolume) Pads(p, l.chords, l.padVolume);
  if (l.lead) {
    Line lead = Lead(l.lead);
    // Every note takes the layer's volume, even one with a v of its own in the text; releases,
    // vibrato and empty rows are left alone.
    for (s3m::Cell& c : lead)
      if (c.note < s3m::kNoteOff) c.volume = l.leadVolume;
    p.Put(kLeadCh, 0, kLead, lead);
    // The echo is made from the finished lead, with its notes at two fifths of the volume, rounded
    // down: 44 gives 88 / 5 = 17.
    p.Put(kEchoCh, 0, kLead, Echo(lead, 3, static_cast<uint8_t>(l.leadVolume * 2 / 5)));
    // Two scale steps down make a third. Harmony throws on a note outside the scale, so a lead
    // with G#5, like those of the bridge, can't have this layer.
    if (l.harmony) p.Put(kHarmonyCh, 0, kBell, Harmony(lead, -2, 20));
  }
  if (l.crash) p.Put(kFxCh, 0, kCrash, Drums("x"));
  if (l.riser) p.Put(kFxCh, 48, kNoise, Riser(16, 8, 36));
  return p;
}

Layers Verse() {
  Layers l;
  l.chords = kVerse;
  l.kick = ThreeAndFill(kKick4, kKickPush);
  l.snare = ThreeAndFill(kClap24, kClapFill);
  l.snareInstrument = kClap;
  l.hats = Four(kHats);
  l.open = OpenHats(false);
  l.bass = kDrive;
  l.stabs = "..x...x...x...x.";
  l.arp = "x..x..x.x..x..x.";
  l.padVolume = 22;
  return l;
}

Layers Chorus() {
  Layers l;
  l.chords = kChorus;
  l.kick = ThreeAndFill(kKick4, kKickPush);
  l.snare = ThreeAndFill(kSnare24, kSnareFill);
  l.hats = Four(kHats);
  l.open = OpenHats(false);
  l.bass = kOctaves;
  l.stabs = "x..x..x...x..x..";
  l.stabVolume = 28;
  l.padVolume = 28;
  l.harmony = true;
  return l;
}

Layers Bridge(const Progression& chords, const char* lead) {
  Layers l;
  l.chords = chords;
  l.kick = Four(kBreakKick);
  l.snare = ThreeAndFill(kBreakSnare, kSnareFill);
  l.hats = Four(kBreakHats);
  l.open = Four("......o.......o.");
  l.bass = kBroken;
  l.arp = "x.x.x.x.x.x.x.x.";
  l.arpVolume = 20;
  l.padVolume = 28;
  l.lead = lead;
  return l;
}

s3m::Pattern VerseIntro() {
  Layers l = Verse();
  l.stabVolume = 34;
  l.riser = true;
  return Build(l).pattern();
}

s3m::Pattern VerseTheme(const char* lead, bool fill) {
  Layers l = Verse();
  l.lead = lead;
  l.arpVolume = 18;
  // The first half opens with a crash; the second leaves it out and builds up to the next section
  // instead.
  l.crash = !fill;
  if (fill) {
    l.snare = ThreeAndFill(kClap24, "....c...c.c.cccc");
    l.riser = true;
    l.open = OpenHats(true);
    l.toms = true;
  }
  return Build(l).pattern();
}

s3m::Pattern ChorusPattern(const char* lead, uint8_t leadVolume) {
  Layers l = Chorus();
  l.lead = lead;
  l.leadVolume = leadVolume;
  return Build(l).pattern();
}

s3m::Pattern BreakCalm() {
  Layers l;
  l.chords = kBreak;
  l.hats = Four(kHatsSoft);
  l.bass = kLong;
  l.arp = "x.......x.......";
  l.arpVolume = 20;
  l.padVolume = 44;
  PatternBuilder p = Build(l);
  const Line bell = Parse(melody::kBreakBell);
  // The bell can take these two channels because the layers above have neither open hats nor a
  // lead, whose echo would use kEchoCh.
  p.Put(kCounterCh, 0, kBell, bell);
  p.Put(kEchoCh, 0, kBell, Echo(bell, 3, 18));
  return p.pattern();
}

s3m::Pattern BreakRise() {
  Layers l;
  l.chords = kBreak;
  l.kick = Bars(kRest, kRest, kKick4, "k...k...k.k.kkkk");
  l.snare = Bars(kRest, kRest, kRest, "1.2.3.4.5.6.7899");
  l.hats = Bars(kRest, kHatsSoft, kHats, kHats);
  l.open = Bars(kRest, kRest, kOpen, kOpen);
  l.bass = kLong;
  l.arp = "x..x..x.x..x..x.";
  l.arpVolume = 20;
  l.padVolume = 40;
  l.lead = melody::kBreakLead;
  l.leadVolume = 40;
  l.crash = false;
  PatternBuilder p = Build(l);
  // Thirty-two rows from row 32 fill the channel to the pattern's end, so the layers' own riser at
  // row 48 stays off.
  p.Put(kFxCh, 32, kNoise, Riser(32, 6, 40));
  return p.pattern();
}

s3m::Pattern BridgeOpen() {
  return Build(Bridge(kBridgeA, melody::kBridge1)).pattern();
}

s3m::Pattern BridgeTurn() {
  Layers l = Bridge(kBridgeB, melody::kBridge2);
  l.riser = true;
  // The last bar drops its second hit, row 62, where the tom fill plays on this channel.
  l.open = Bars("......o.......o.", "......o.......o.", "......o.......o.", "......o.........");
  l.toms = true;
  return Build(l).pattern();
}

s3m::Pattern ChorusToBreakdown() {
  Layers l = Chorus();
  l.lead = melody::kChorus2;
  l.snare = ThreeAndFill(kSnare24, "....s...s.s.ssss");
  return Build(l).pattern();
}

s3m::Pattern Breakdown() {
  // Drums and bass alone, the stabs come back, and the third bar plays twice (a pattern loop).
  Layers l = Verse();
  l.stabs = nullptr;
  l.arp = nullptr;
  l.padVolume = 0;
  l.snare = ThreeAndFill(kClap24, "....c...c.c.5789");
  PatternBuilder p = Build(l);
  // C and G are the verse's third and fourth chords, so the stabs agree with the bass from row 32
  // on.
  p.Put(kStabCh, 32, kStabMajor, Stabs({kC, kG}, "..x...x...x..xx.", 32));
  // SB0 marks the loop's start and SB1 at row 47 goes back to it once, so rows 32 to 47 sound
  // twice and the pattern lasts 80 rows. The riser starts at row 48, outside the loop, and so
  // plays once.
  p.Effect(kFxCh, 32, 'S', 0xB0);
  p.Effect(kFxCh, 47, 'S', 0xB1);
  p.Put(kFxCh, 48, kNoise, Riser(16, 8, 36));
  return p.pattern();
}

s3m::Pattern BreakdownBuild() {
  Layers l = Verse();
  l.arp = "x.xx.xx.x.xx.xx.";
  l.arpVolume = 30;
  l.stabVolume = 32;
  l.padVolume = 26;
  l.riser = true;
  l.snare = ThreeAndFill(kClap24, "....c...c.c.5789");
  return Build(l).pattern();
}

s3m::Pattern FinalChorus() {
  Layers l = Chorus();
  l.lead = melody::kChorus2;
  l.leadVolume = 48;
  l.arp = "x..x..x.x..x..x.";
  l.arpVolume = 16;
  l.snare = ThreeAndFill(kSnare24, kSnareFill);
  return Build(l).pattern();
}

s3m::Pattern VerseBackToTheLoop(uint8_t loopOrder) {
  Layers l = Verse();
  l.lead = melody::kThemeA2;
  l.arpVolume = 18;
  l.snare = ThreeAndFill(kClap24, "....c...c.c.cccc");
  l.riser = true;
  l.open = OpenHats(true);
  l.toms = true;
  PatternBuilder p = Build(l);
  // Jumps to the loop order once the last row has played. Pads only write the first row of each
  // bar, so row 63 of this channel is free, while the riser has a command on each of its rows.
  p.Effect(kPad3Ch, 63, 'B', loopOrder);
  return p.pattern();
}

}  // namespace

// The patterns in the order they are numbered, and the order list.
Score Compose() {
  Score s;
  // Returns the pattern's number, its index in s.patterns, which is what the order list holds.
  auto add = [&s](s3m::Pattern p) {
    s.patterns.push_back(std::move(p));
    return static_cast<uint8_t>(s.patterns.size() - 1);
  };
  const uint8_t calm = add(IntroCalm());
  const uint8_t build = add(IntroBuild());
  const uint8_t drop = add(IntroDrop());
  const uint8_t verse0 = add(VerseIntro());
  const uint8_t verse1 = add(VerseTheme(melody::kThemeA1, false));
  const uint8_t verse2 = add(VerseTheme(melody::kThemeA2, true));
  const uint8_t chorus1 = add(ChorusPattern(melody::kChorus1, 46));
  const uint8_t chorus2 = add(ChorusPattern(melody::kChorus2, 46));
  const uint8_t break1 = add(BreakCalm());
  const uint8_t break2 = add(BreakRise());
  const uint8_t verse3 = add(VerseTheme(melody::kThemeA3, false));
  const uint8_t verse4 = add(VerseTheme(melody::kThemeA4, true));
  const uint8_t bridge1 = add(BridgeOpen());
  const uint8_t bridge2 = add(BridgeTurn());
  const uint8_t chorus3 = add(ChorusToBreakdown());
  const uint8_t down1 = add(Breakdown());
  const uint8_t down2 = add(BreakdownBuild());
  const uint8_t chorus4 = add(FinalChorus());
  // An index into the order list, not a pattern number: entry 3 is verse0. It must change if
  // orders are added before that entry, and be set before verse5 is built, which stores it in its
  // jump.
  s.loopOrder = 3;
  const uint8_t verse5 = add(VerseBackToTheLoop(s.loopOrder));
  // A pattern can be listed more than once: chorus1 plays at 6, 14 and 18. verse5 has to stay
  // last, since its jump leaves the list there.
  s.orders = {calm,   build,  drop,    verse0,  verse1,  verse2,  chorus1, chorus2,
              break1, break2, verse3,  verse4,  bridge1, bridge2, chorus1, chorus3,
              down1,  down2,  chorus1, chorus4, verse1,  verse5};
  return s;
}

}  // namespace score
