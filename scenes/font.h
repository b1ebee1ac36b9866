// The writer's proportional font: 91 glyphs for the codes 32 to 122, loaded once from the data
// file and converted into lists of opaque pixels, plane by plane and row by row, each glyph in a
// small DOS memory block of its own.
//
// A converted glyph: width (16 bits), height (16 bits), then for plane 0 to 3 and each row from
// the top a count (8 bits) and that many entries of (skip: 16 bits, colour: 8 bits). The first
// skip of a row is its distance from the row's first byte, every further one the distance from
// the entry before.
#pragma once

#include <stdint.h>

#include "platform/hw.h"
#include "services/shared_constants.h"

struct GlyphEntry {
  hw::FarPtr glyph;  // segment 0 when the glyph has no pixels to draw
  uint16_t width;    // advance width; the next letter starts width + 1 further right
};

extern GlyphEntry GlyphTable[text::kGlyphCount];

// Reads the font block of the data file and fills GlyphTable.
void LoadFont();
// Converts the glyph record at byte offset of buffer, of which no more than available bytes
// may be read, into a block of its own. Returns the record's length, or 0 when the record does
// not fit into the available bytes (entry is then left as it was).
uint16_t ConvertGlyph(hw::FarPtr buffer, uint16_t offset, uint16_t available, GlyphEntry* entry);
// Draws a converted glyph with its top-left corner at (x, y) of DrawPage, rows 345 and below
// cut off; returns its width.
uint16_t DrawGlyph(const GlyphEntry& glyph, int16_t x, uint16_t y);
