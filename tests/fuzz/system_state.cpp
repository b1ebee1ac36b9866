#include "system_state.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <vector>

// The linker marks the start and the end of each section whose name is a C identifier.
extern "C" {
extern char __start_zorva_state_data[] __attribute__((weak));
extern char __stop_zorva_state_data[] __attribute__((weak));
extern char __start_zorva_state_bss[] __attribute__((weak));
extern char __stop_zorva_state_bss[] __attribute__((weak));
}

namespace fuzz {

namespace {

struct Section {
  char* first;
  char* end;
  std::vector<char> kept;
};

Section data{__start_zorva_state_data, __stop_zorva_state_data, {}};
Section bss{__start_zorva_state_bss, __stop_zorva_state_bss, {}};

// The sections hold the globals together with the redzones that AddressSanitizer puts between
// them, so the copy goes round the sanitizer, byte by byte.
__attribute__((no_sanitize("address"))) void CopyBytes(volatile char* to, const volatile char* from,
                                                       size_t count) {
  for (size_t i = 0; i < count; ++i) to[i] = from[i];
}

void Save(Section& s) {
  if (!s.first || s.end <= s.first) return;
  s.kept.resize(size_t(s.end - s.first));
  CopyBytes(s.kept.data(), s.first, s.kept.size());
}

void Restore(Section& s) {
  if (!s.kept.empty()) CopyBytes(s.first, s.kept.data(), s.kept.size());
}

}  // namespace

bool SystemStateIsolated() {
  return data.first && data.end > data.first && bss.first && bss.end > bss.first;
}

void SaveSystemState() {
  Save(data);
  Save(bss);
}

void RestoreSystemState() {
  static int inputs = 0;
  if (!SystemStateIsolated()) {
    // A build without the isolated sections (the replay programs) starts fresh only once.
    if (++inputs > 1) {
      std::fprintf(stderr, "fuzz: this build runs one input per process\n");
      std::abort();
    }
    return;
  }
  Restore(data);
  Restore(bss);
}

}  // namespace fuzz
