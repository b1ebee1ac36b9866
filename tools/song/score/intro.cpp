// The intro, orders 0 to 2. The show changes scene on four rows, and each is an event here:
//   order 0 row 30: the zoom starts      the beat's first hit after the calm opening
//   order 1 row 48: the first fade       everything stops on E; a snare roll and a riser build
//   order 2 row 30: the reveal           a hit, then a break without drums
//   order 2 row 59: the main scene       a boom and a tom fill into the main section
// (rows counted from 0; the player's row counter reads one more while a row sounds).
#include "tools/song/instruments.h"
#include "tools/song/score/channels.h"
#include "tools/song/score/melodies.h"
#include "tools/song/score/parts.h"
#include "tools/song/score/score.h"

namespace score {
namespace {

using namespace song;

constexpr const char* kDriveRiff = "A-3 . A-4 . A-3 . A-4 A-3 . A-3 A-4 . A-3 . E-4 A-4";
constexpr const char* kHats = "hjojhjojhjojhjoj";

}  // namespace

s3m::Pattern IntroCalm() {
  PatternBuilder p;
  // A boom and the pad fading in on A minor; the bell sings over it.
  p.Put(kFxCh, 0, kKick, Drums("b"));
  PadChord(p, 0, kAm, 12);
  Swell(p, 1, 14, 2);
  p.Put(kCounterCh, 0, kBell, Parse(melody::kIntroBell));
  p.Put(kEchoCh, 0, kBell, Echo(Parse(melody::kIntroBell), 3, 18));
  p.Put(kFxCh, 14, kNoise, Riser(16, 8, 40));
  // Row 30, the zoom: the first hit.
  p.Put(kFxCh, 30, kCrash, Drums("x"));
  p.Put(kKickCh, 30, kKick, Drums("k"));
  p.Put(kStabCh, 30, kStabMinor, One(kAm.stab, kStabMinor, 56));
  p.Put(kBassCh, 30, kBass, One(kAm.bass, kBass));
  // Then the beat and the arpeggio build towards the next order.
  p.Put(kBassCh, 32, kBass, One(kF.bass, kBass));
  p.Put(kBassCh, 48, kBass, One(kG.bass, kBass));
  PadChord(p, 32, kF, 32);
  PadChord(p, 48, kG, 32);
  p.Put(kKickCh, 32, kKick, Drums("k...k...k...k...|k...k...k...k.k."));
  p.Put(kHatCh, 48, kHatClosed, Drums("..o...o...o..jo."));
  p.Put(kSnareCh, 56, kSnare, Drums("4.5.6789"));
  p.Put(kArpCh, 32, kPluck, Arpeggio({kF, kG}, "x..x..x.x..x..x.", 22));
  p.Put(kFxCh, 48, kNoise, Riser(16, 10, 36));
  return p.pattern();
}

s3m::Pattern IntroBuild() {
  const Progression chords = {kAm, kF, kG};
  PatternBuilder p;
  p.Put(kFxCh, 0, kCrash, Drums("x"));
  p.Put(kKickCh, 0, kKick, Drums("k...k...k...k...|k...k...k...k...|k...k...k...k..k"));
  p.Put(kSnareCh, 0, kClap, Drums("....c.......c...|....c.......c...|....c.......c.ss"));
  p.Put(kHatCh, 0, kHatClosed, Drums(std::string(kHats) + "|" + kHats + "|" + kHats));
  p.Put(kBassCh, 0, kBass, Bass(chords, kDriveRiff));
  p.Put(kStabCh, 0, kStabMinor, Stabs(chords, "..x...x...x...x.", 30));
  p.Put(kArpCh, 0, kPluck, Arpeggio(chords, "x..x..x.x..x..x.", 26));
  Pads(p, chords, 26);
  // Row 48, the first fade: the hit on E, and the groove stops.
  p.Put(kFxCh, 48, kCrash, Drums("x"));
  p.Put(kKickCh, 48, kKick, Drums("b"));
  p.Put(kStabCh, 48, kStabMajor, One(kE.stab, kStabMajor, 56));
  p.Put(kBassCh, 48, kBass, One(kE.bass, kBass, 48));
  p.Put(kArpCh, 48, kPluck, Parse("="));
  PadChord(p, 48, kE, 24);
  Swell(p, 49, 12, 1);
  // The roll: sixteenths rising, then retriggered faster and louder.
  p.Put(kSnareCh, 52, kSnare,
        Parse("C-4v20 C-4v24 C-4v28 C-4v32 C-4v34:Q02 C-4v38:Q02 C-4v42:Q02 C-4v46:Q02 "
              "C-4v40:Q91 C-4v46:Q91 C-4v52:Q91 C-4v58:Q91"));
  p.Put(kFxCh, 50, kNoise, Riser(14, 12, 44));
  return p.pattern();
}

s3m::Pattern IntroDrop() {
  PatternBuilder p;
  // The groove, with a first taste of the theme.
  p.Put(kFxCh, 0, kCrash, Drums("x"));
  p.Put(kKickCh, 0, kKick, Drums("k...k...k...k...|k...k...k...k."));
  p.Put(kSnareCh, 0, kSnare, Drums("....s.......s...|....s.......s."));
  p.Put(kHatCh, 0, kHatClosed, Drums(std::string(kHats) + "|" + kHats));
  p.Put(kBassCh, 0, kBass, Bass({kAm, kF}, kDriveRiff));
  p.Put(kStabCh, 0, kStabMinor, Stabs({kAm}, "..x...x...x...x.", 30));
  p.Put(kStabCh, 16, kStabMajor, Stabs({kF}, "..x...x...x.....", 30));
  p.Put(kLeadCh, 0, kLead, Lead(melody::kIntroTeaser));
  p.Put(kEchoCh, 0, kLead, Echo(Lead(melody::kIntroTeaser), 3, 18));
  PadChord(p, 0, kAm, 24);
  PadChord(p, 16, kF, 24);
  // Row 30, the reveal: a hit on F, then the break.
  p.Put(kFxCh, 30, kCrash, Drums("x"));
  p.Put(kKickCh, 30, kKick, Drums("b"));
  p.Put(kStabCh, 30, kStabMajor, One(kF.stab, kStabMajor, 56));
  PadChord(p, 32, kC, 40);
  PadChord(p, 48, kG, 40);
  PadChord(p, 56, kE, 40);
  p.Put(kBassCh, 32, kBass, One(kC.bass, kBass));
  p.Put(kBassCh, 48, kBass, One(kG.bass, kBass));
  p.Put(kBassCh, 56, kBass, One(kE.bass, kBass));
  p.Put(kCounterCh, 32, kBell, Parse(melody::kIntroBreakBell));
  p.Put(kEchoCh, 32, kBell, Echo(Parse(melody::kIntroBreakBell), 3, 16, 32));
  p.Put(kArpCh, 32, kPluck, Arpeggio({kC, kG}, "x.......x.......", 20));
  p.Put(kFxCh, 44, kNoise, Riser(15, 8, 40));
  p.Put(kSnareCh, 50, kSnare, Drums("1.2.3.4.5"));
  // Row 59, the main scene: a boom and the toms roll into order 3.
  p.Put(kKickCh, 59, kKick, Drums("b"));
  p.Put(kStabCh, 59, kStabMajor, One(kE.stab, kStabMajor, 52));
  p.Put(kFxCh, 59, kTom, Drums("ttmll"));
  p.Put(kSnareCh, 61, kSnare, Drums("789"));
  return p.pattern();
}

}  // namespace score
