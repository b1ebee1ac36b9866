// The model of the 3D bars: eight boxes on a common floor, two rows of four, with six flat
// faces each, and the list of faces in drawing order.
#pragma once

#include <stdint.h>

#include "scenes/fixed_table.h"

inline constexpr uint16_t kBoxCount = 8;
inline constexpr uint16_t kVerticesPerBox = 8;
inline constexpr uint16_t kFacesPerBox = 6;
inline constexpr uint16_t kBarVertexCount = kBoxCount * kVerticesPerBox;
inline constexpr uint16_t kBarFaceCount = kBoxCount * kFacesPerBox;
// Local vertices 4 to 7 of a box lie on its top.
inline constexpr uint8_t kFirstTopVertex = 4;

inline constexpr int32_t kFixedOne = 65536;  // 1.0 in 16.16

// A point in 16.16 fixed point; y grows downwards.
struct Vertex {
  int32_t x;
  int32_t y;
  int32_t z;
};

// Four global vertex indices (p0 and p1 opposite corners) and a palette index.
struct BarFace {
  uint8_t p[4];
  uint8_t colour;
};

struct FaceOrderEntry {
  int16_t key;  // depth in model units, the larger the farther
  uint8_t face;
};

// The floor vertices never change; the tops' y is set from the levels every frame.
extern FixedTable<Vertex, kBarVertexCount> BarVertices;
// BarVertices as the program starts with them, all tops at the floor.
extern const FixedTable<Vertex, kBarVertexCount> StartBarVertices;
extern const FixedTable<BarFace, kBarFaceCount> BarFaces;
// The faces farthest first, as the last sort left them.
extern FaceOrderEntry FaceOrder[kBarFaceCount];
// The rotated and offset vertices of the current frame.
extern Vertex CameraVertices[kBarVertexCount];

// Entry k refers to face k.
void ResetFaceOrder();
