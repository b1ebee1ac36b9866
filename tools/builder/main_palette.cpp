/*
 * Turns a stored main-scene palette into the one seen on screen, and works back from a wanted
 * on-screen palette to a stored one. The forward path doubles the lower entries and then lays the
 * ramps over them. The backward path halves the entries that no ramp covers and compares the rest
 * with the ramps. Both directions must keep the same doubling and ramp rules, or an accepted
 * palette would show other colours.
 */
#include "tools/builder/main_palette.h"

namespace builder {

void BuildGradient(Palette& palette, int first, Rgb from, int last, Rgb to) {
  // Equal ends write nothing; without this return mix would divide by zero.
  if (first == last) return;
  if (first > last) {
    std::swap(first, last);
    std::swap(from, to);
  }
  const int n = last - first;
  // The division truncates, and k = n gives the end colour exactly: 0 to 63 over four entries
  // gives 15, 31, 47, 63.
  auto mix = [&](int a, int b, int k) { return uint8_t(a + (b - a) * k / n); };
  for (int k = n; k >= 1; --k) {
    const int entry = first + k;
    if (entry > 255) continue;
    palette[entry] = {mix(from.r, to.r, k), mix(from.g, to.g, k), mix(from.b, to.b, k)};
  }
}

namespace {

using mainscene::kDoubledEntries;

void LayRamps(Palette& palette) {
  for (const mainscene::Ramp& r : mainscene::kRamps) {
    BuildGradient(palette, r.first, {r.from[0], r.from[1], r.from[2]}, r.last,
                  {r.to[0], r.to[1], r.to[2]});
  }
}

}  // namespace

Palette MainScenePalette(const Palette& stored) {
  Palette p = stored;
  for (int i = 0; i < kDoubledEntries; ++i) {
    p[i] = {mainscene::Doubled(p[i].r), mainscene::Doubled(p[i].g), mainscene::Doubled(p[i].b)};
  }
  // The ramps come after the doubling, so their own colours are not doubled.
  LayRamps(p);
  return p;
}

Palette MainSceneRamps() {
  Palette p{};
  LayRamps(p);
  return p;
}

bool IsRampEntry(int i) {
  for (const mainscene::Ramp& r : mainscene::kRamps) {
    if (i > r.first && i <= r.last && i <= 255) return true;
  }
  return false;
}

std::optional<Palette> StoredMainPalette(const Palette& onScreen, std::string* error) {
  Palette stored = onScreen;
  auto halve = [](uint8_t c) -> int {
    // 63 is the capped result of 32 doubled. Otherwise 40 gives 20, while 41 gives -1 because
    // doubling cannot make it.
    if (c == 63) return 32;
    if (c % 2 != 0 || c > 63) return -1;
    return c / 2;
  };
  for (int i = 0; i < kDoubledEntries; ++i) {
    // A ramp hides whatever is stored here, so the entry is compared below instead of halved.
    if (IsRampEntry(i)) continue;
    const int r = halve(onScreen[i].r), g = halve(onScreen[i].g), b = halve(onScreen[i].b);
    if (r < 0 || g < 0 || b < 0) {
      *error = "bands: main palette entry " + std::to_string(i) + " is (" +
               std::to_string(onScreen[i].r) + "," + std::to_string(onScreen[i].g) + "," +
               std::to_string(onScreen[i].b) + "), but entries 0-" +
               std::to_string(kDoubledEntries - 1) +
               " are doubled on screen: each component must be even or 63";
      return std::nullopt;
    }
    stored[i] = {uint8_t(r), uint8_t(g), uint8_t(b)};
  }
  const Palette ramps = MainSceneRamps();
  for (int i = 0; i < 256; ++i) {
    if (IsRampEntry(i) && !(onScreen[i] == ramps[i])) {
      *error = "bands: main palette entry " + std::to_string(i) + " is (" +
               std::to_string(onScreen[i].r) + "," + std::to_string(onScreen[i].g) + "," +
               std::to_string(onScreen[i].b) + "), but the main scene's ramps make it (" +
               std::to_string(ramps[i].r) + "," + std::to_string(ramps[i].g) + "," +
               std::to_string(ramps[i].b) + ")";
      return std::nullopt;
    }
  }
  return stored;
}

}  // namespace builder
