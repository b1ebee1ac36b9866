// The 3D bars: eight boxes whose heights follow the song's bar levels, turned about the vertical
// axis, depth-sorted and drawn with flat faces, back faces culled.
#pragma once

#include <stdint.h>

#include "scenes/bar_model.h"

// m0..m8 at 32,768 scale.
extern int32_t RotationMatrix[9];

// Fills RotationMatrix from three angle-table indices (0..719).
void BuildRotation(uint16_t a, uint16_t b, uint16_t c);
Vertex RotateVertex(Vertex v);
// Sorts FaceOrder entries lo..hi (inclusive) by descending key.
void SortFaces(int16_t lo, int16_t hi);
// Projects, culls and fills one face of BarFaces from CameraVertices.
void DrawFace(uint8_t face);
// One frame of the bars into DrawPage: levels to tops (each level then sinks by one), rotation
// by angle (0..719), sideways shift (16.16), depth sort, faces.
void BarsFrame(uint16_t angle, int32_t shift);
