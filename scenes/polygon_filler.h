// The polygon filler of the 3D bars: flat-coloured triangles and quads drawn into DrawPage as
// vertical spans, one plane at a time, clipped to columns 0-319 and rows 50-349.
#pragma once

#include <stdint.h>

struct ScreenPoint {
  int32_t x;
  int32_t y;
};

// Columns first to last, inclusive.
struct ColumnRange {
  int16_t first;
  int16_t last;
};

inline constexpr int16_t kFillLeft = 0;
inline constexpr int16_t kFillRight = 319;
inline constexpr int16_t kFillTop = 50;
inline constexpr int16_t kFillBottom = 349;
inline constexpr int16_t kEdgeTableSize = 321;

// The rows of the two boundary chains of the triangle being filled, by column. Entry 320 takes
// the last step of an edge cut at the right border and is never read.
extern int16_t EdgeTableA[kEdgeTableSize];
extern int16_t EdgeTableB[kEdgeTableSize];

// Walks the edge from one point to another (from.x < to.x) into table, clipped to columns
// 0-320.
void WalkEdge(int16_t* table, ScreenPoint from, ScreenPoint to);
// Fills the edge tables for one triangle; false when there is nothing to fill.
bool SetupTriangleEdges(ScreenPoint a, ScreenPoint b, ScreenPoint c, ColumnRange* range);
// Paints the spans between the two tables for every column of the range.
void FillColumns(ColumnRange range, uint8_t colour);
void FillTriangle(ScreenPoint a, ScreenPoint b, ScreenPoint c, uint8_t colour);
// p0 and p1 are opposite corners: the quad is the triangles (p0, p1, p3) and (p0, p1, p2).
void FillQuad(ScreenPoint p0, ScreenPoint p1, ScreenPoint p2, ScreenPoint p3, uint8_t colour);
