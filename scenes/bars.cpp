#include "scenes/bars.h"

#include "platform/hw.h"
#include "scenes/angle_tables.h"
#include "scenes/polygon_filler.h"
#include "sound/shared_state.h"

int32_t RotationMatrix[9];

namespace {

constexpr int kMatrixShift = 15;
// Where the group stands in front of the eye: 32 units down, 128 deep.
constexpr int32_t kCameraY = 32 * kFixedOne;
constexpr int32_t kCameraZ = 128 * kFixedOne;
constexpr int32_t kCentreX = 160;
constexpr int32_t kCentreY = 200;

int32_t P(int32_t u, int32_t v) {
  return (u * v) >> kMatrixShift;
}

// 32-bit additions of the camera offsets wrap around.
int32_t WrapAdd(int32_t a, int32_t b) {
  return int32_t(uint32_t(a) + uint32_t(b));
}

int32_t RotateAxis(int32_t mx, int32_t my, int32_t mz, const Vertex& v) {
  return int32_t((int64_t(mx) * v.x + int64_t(my) * v.y + int64_t(mz) * v.z) >> kMatrixShift);
}

// Perspective with the centre at (160, 200) and a focal length of 256 pixels.
ScreenPoint Project(const Vertex& v) {
  const int32_t depth = v.z >> 15;
  return {kCentreX + (v.x >> 7) / depth, kCentreY + (v.y >> 7) / depth};
}

// The player may raise the level in its interrupt at any moment: reading, lowering and storing
// are one step, so a raised level is never overwritten by the clamp.
void LowerLevel(uint16_t box) {
  hw::DisableInterrupts();
  const int32_t level = BarLevels[box];
  BarLevels[box] = level > 0 ? level - 1 : 0;
  hw::EnableInterrupts();
}

void SwapEntries(int16_t i, int16_t j) {
  const FaceOrderEntry t = FaceOrder[i];
  FaceOrder[i] = FaceOrder[j];
  FaceOrder[j] = t;
}

}  // namespace

void BuildRotation(uint16_t a, uint16_t b, uint16_t c) {
  const int32_t sA = SineTable[a], cA = CosineTable[a];
  const int32_t sB = SineTable[b], cB = CosineTable[b];
  const int32_t sC = SineTable[c], cC = CosineTable[c];
  int32_t* m = RotationMatrix;
  m[0] = P(cC, cB);
  m[1] = P(sC, cB);
  m[2] = sB;
  m[3] = -(P(P(cC, sB), sA) + P(sC, cA));
  m[4] = P(cC, cA) - P(P(sC, sB), sA);
  m[5] = P(cB, sA);
  m[6] = P(sC, sA) - P(P(cC, sB), cA);
  m[7] = -(P(P(sC, sB), cA) + P(cC, sA));
  m[8] = P(cB, cA);
}

Vertex RotateVertex(Vertex v) {
  const int32_t* m = RotationMatrix;
  return {RotateAxis(m[0], m[3], m[6], v), RotateAxis(m[1], m[4], m[7], v),
          RotateAxis(m[2], m[5], m[8], v)};
}

void SortFaces(int16_t lo, int16_t hi) {
  // The two parts of a partition never meet again, so sorting the smaller one by recursion and
  // the larger one in this loop gives the same list as recursing into both, left first, while the
  // recursion stays a few calls deep even on the nearly sorted list of the previous frame.
  while (lo < hi) {
    const int16_t pivot = FaceOrder[hi].key;
    int16_t i = int16_t(lo - 1);
    int16_t j = hi;
    for (;;) {
      do {
        ++i;
      } while (FaceOrder[i].key > pivot);  // stops at hi at the latest
      do {
        --j;
      } while (FaceOrder[j].key < pivot && j > lo);
      if (i >= j) break;
      SwapEntries(i, j);
    }
    SwapEntries(i, hi);
    if (i - lo < hi - i) {
      SortFaces(lo, int16_t(i - 1));
      lo = int16_t(i + 1);
    } else {
      SortFaces(int16_t(i + 1), hi);
      hi = int16_t(i - 1);
    }
  }
}

void DrawFace(uint8_t face) {
  const BarFace& f = BarFaces[face];
  ScreenPoint s[4];
  for (int n = 0; n < 4; ++n) s[n] = Project(CameraVertices[f.p[n]]);
  // Clockwise on the screen faces the eye; edge-on and facing away are skipped.
  const int64_t area =
      int64_t(s[1].x - s[0].x) * (s[2].y - s[0].y) - int64_t(s[1].y - s[0].y) * (s[2].x - s[0].x);
  if (area >= 0) return;
  FillQuad(s[0], s[1], s[2], s[3], f.colour);
}

void BarsFrame(uint16_t angle, int32_t shift) {
  for (uint16_t b = 0; b < kBoxCount; ++b) {
    // The box is drawn with the level it has before this frame's lowering.
    const int32_t top = int32_t(0u - (uint32_t(BarLevels[b]) << 16));
    for (uint16_t v = kFirstTopVertex; v < kVerticesPerBox; ++v) {
      BarVertices[b * kVerticesPerBox + v].y = top;
    }
    LowerLevel(b);
  }

  BuildRotation(0, angle, 0);
  for (uint16_t i = 0; i < kBarVertexCount; ++i) {
    const Vertex r = RotateVertex(BarVertices[i]);
    CameraVertices[i] = {WrapAdd(r.x, shift), WrapAdd(r.y, kCameraY), WrapAdd(r.z, kCameraZ)};
  }

  for (FaceOrderEntry& entry : FaceOrder) {
    const BarFace& f = BarFaces[entry.face];
    const uint32_t sum = uint32_t(CameraVertices[f.p[0]].z) + uint32_t(CameraVertices[f.p[1]].z) +
                         uint32_t(CameraVertices[f.p[2]].z);
    entry.key = int16_t((int32_t(sum) / 3) >> 16);
  }
  SortFaces(0, kBarFaceCount - 1);

  for (const FaceOrderEntry& entry : FaceOrder) DrawFace(entry.face);
}
