#include "scenes/bar_model.h"

namespace {

constexpr int32_t kBoxWidth = 15;
constexpr int32_t kBoxDepth = 19;
constexpr int32_t kColumnPitch = 19;  // width plus a gap of 4
constexpr int32_t kRowPitch = 23;     // depth plus a gap of 4
constexpr int32_t kLeftX = -36;
constexpr int32_t kFrontZ = 2;

// Box b stands in column b mod 4 and row b div 4. Local vertex v: bit 0 picks x_max, bit 1
// z_min, bit 2 the top (at the floor until the first frame sets the levels).
consteval FixedTable<Vertex, kBarVertexCount> BuildVertices() {
  FixedTable<Vertex, kBarVertexCount> vertices{};
  for (int32_t b = 0; b < kBoxCount; ++b) {
    const int32_t xMin = kLeftX + kColumnPitch * (b % 4);
    const int32_t zMin = kFrontZ - kRowPitch * (b / 4);
    for (int32_t v = 0; v < kVerticesPerBox; ++v) {
      Vertex& out = vertices[b * kVerticesPerBox + v];
      out.x = ((v & 1) ? xMin + kBoxWidth : xMin) * kFixedOne;
      out.y = 0;
      out.z = ((v & 2) ? zMin : zMin + kBoxDepth) * kFixedOne;
    }
  }
  return vertices;
}

// The six sides of a box in local vertices, with their colours.
constexpr BarFace kBoxFaces[kFacesPerBox] = {
    {{0, 6, 4, 2}, 1},  // x = x_min
    {{0, 5, 1, 4}, 2},  // z = z_max
    {{2, 7, 6, 3}, 3},  // z = z_min
    {{3, 5, 7, 1}, 4},  // x = x_max
    {{4, 7, 5, 6}, 5},  // top
    {{0, 3, 2, 1}, 6},  // floor
};

consteval FixedTable<BarFace, kBarFaceCount> BuildFaces() {
  FixedTable<BarFace, kBarFaceCount> faces{};
  for (int b = 0; b < kBoxCount; ++b) {
    for (int f = 0; f < kFacesPerBox; ++f) {
      BarFace& out = faces[b * kFacesPerBox + f];
      for (int n = 0; n < 4; ++n) out.p[n] = uint8_t(kBoxFaces[f].p[n] + b * kVerticesPerBox);
      out.colour = kBoxFaces[f].colour;
    }
  }
  return faces;
}

}  // namespace

constinit const FixedTable<Vertex, kBarVertexCount> StartBarVertices = BuildVertices();
constinit FixedTable<Vertex, kBarVertexCount> BarVertices = BuildVertices();
constinit const FixedTable<BarFace, kBarFaceCount> BarFaces = BuildFaces();
FaceOrderEntry FaceOrder[kBarFaceCount];
Vertex CameraVertices[kBarVertexCount];

void ResetFaceOrder() {
  for (uint8_t k = 0; k < kBarFaceCount; ++k) FaceOrder[k] = {0, k};
}
