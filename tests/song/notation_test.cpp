/*
 * Checks how score text turns into pattern cells: single tokens, grids with a legend,
 * transposition, and the builder that lays parsed lines into a 64-row pattern. Input outside the
 * notation or the pattern has to throw std::invalid_argument.
 */
#include "tools/song/score/notation.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tools/song/score/pattern_builder.h"

namespace {

using score::Parse;

TEST(ScoreNotation, ReadsEveryKindOfToken) {
  // Notes pack the octave into the high nibble and the semitone into the low one, so B-7 becomes
  // 0x7B. Instrument and volume are decimal, the command's parameter is hex.
  const score::Line l = Parse("C-4 . C#5@12v40:H48 ^ .v20 .:D0F B-7 =");
  ASSERT_EQ(l.size(), 8u);
  EXPECT_EQ(l[0], (s3m::Cell{0x40, 0, s3m::kNoVolume, 0, 0}));
  EXPECT_TRUE(l[1].Empty());
  EXPECT_EQ(l[2], (s3m::Cell{0x51, 12, 40, s3m::Command('H'), 0x48}));
  EXPECT_EQ(l[3].note, s3m::kNoteOff);
  EXPECT_EQ(l[4], (s3m::Cell{s3m::kNoNote, 0, 20, 0, 0}));
  EXPECT_EQ(l[5], (s3m::Cell{s3m::kNoNote, 0, s3m::kNoVolume, s3m::Command('D'), 0x0F}));
  EXPECT_EQ(l[6].note, 0x7B);
  EXPECT_EQ(l[7], l[5]);  // the release is a fast volume slide down
}

TEST(ScoreNotation, RefusesWhatItDoesNotKnow) {
  for (const char* bad : {"H-4", "C-8", "C+4", "C-4v65", "C-4:h48", "C-4:H4", "C-4x", ". . |"})
    EXPECT_THROW(Parse(bad), std::invalid_argument) << bad;
}

TEST(ScoreNotation, GridsUseTheirLegendAndCountBars) {
  EXPECT_THROW(score::Grid("k..s", {{'k', 1}}), std::invalid_argument);  // no 's' in the legend
  EXPECT_THROW(score::Grid("k..|", {{'k', 1}}), std::invalid_argument);  // a bar of 3 rows
  const score::Line bar = score::Grid("k...............|k", {{'k', 1, 64}});
  ASSERT_EQ(bar.size(), 17u);
  EXPECT_EQ(bar[16].instrument, 1);
  EXPECT_EQ(bar[16].volume, 64);
}

TEST(ScoreNotation, TransposesAcrossOctaves) {
  // A#4 is 4 * 12 + 10 = 58; 7 more make 65, which is octave 5, semitone 5.
  EXPECT_EQ(score::Transpose(Parse("A#4"), 7)[0].note, 0x55);  // F of octave 5
  EXPECT_EQ(score::Transpose(Parse("C-1 ^"), -1)[0].note, 0x0B);
  EXPECT_EQ(score::Transpose(Parse("C-1 ^"), -1)[1].note, s3m::kNoteOff);
  EXPECT_THROW(score::Transpose(Parse("C-0"), -1), std::invalid_argument);
}

TEST(ScoreBuilder, GivesNotesTheTrackInstrumentAndRefusesClashes) {
  score::PatternBuilder p;
  p.Put(3, 62, 9, Parse("C-4 D-4@02"));
  EXPECT_EQ(p.pattern().at(62, 3).instrument, 9);
  EXPECT_EQ(p.pattern().at(63, 3).instrument, 2);
  p.Put(3, 62, 9, Parse(".v30"));  // another field of the same cell is fine
  EXPECT_EQ(p.pattern().at(62, 3).volume, 30);
  EXPECT_THROW(p.Put(3, 63, 9, Parse("E-4")), std::invalid_argument);
  // The empty first token lands on the occupied row 63 without a clash; the F-4 then needs row 64.
  EXPECT_THROW(p.Put(3, 63, 9, Parse(". F-4")), std::invalid_argument);  // past row 63
}

}  // namespace
