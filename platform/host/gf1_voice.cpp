#include "platform/host/gf1_voice.h"

#include <algorithm>
#include <vector>

// The mixer's inner loop in eight lanes where the compiler can target AVX2 (chosen at run time).
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ZORVA_GF1_WIDE 1
#include <immintrin.h>
#endif

namespace host::gf1 {

namespace {

constexpr uint32_t kFractionMask = (1u << kFractionBits) - 1;

int32_t Word(const uint8_t* memory, uint32_t word) {
  const uint32_t at = WordToByte(word);
  return int16_t(memory[at] | memory[(at + 1) & kMemoryMask] << 8);
}

}  // namespace

inline int32_t Voice::Sample(const uint8_t* memory) const {
  const uint32_t address = position >> kFractionBits;
  const int32_t fraction = int32_t(position & kFractionMask);
  int32_t here, next;
  if (control & kSixteenBit) {
    here = Word(memory, address);
    next = Word(memory, (address + 1) & kMemoryMask);
  } else {
    here = int8_t(memory[address]) * 256;
    next = int8_t(memory[(address + 1) & kMemoryMask]) * 256;
  }
  return here * (1 << kFractionBits) + (next - here) * fraction;
}

inline void Voice::Advance() {
  if (!running()) return;
  const int64_t step = frequency >> 1;
  const int64_t first = start;
  const int64_t last = end;
  int64_t at = position;
  if (!(control & kBackward)) {
    at += step;
    if (at >= last) {
      if (!(control & kLoop)) {
        at = last;
        control |= kStopped;
      } else if (control & kBidirectional) {
        at = last - (at - last);
        control |= kBackward;
        if (at < first) at = first;
      } else {
        const int64_t length = last - first;
        at = length > 0 ? first + (at - last) % length : first;
      }
    }
  } else {
    at -= step;
    if (at <= first) {
      if (!(control & kLoop)) {
        at = first;
        control |= kStopped;
      } else if (control & kBidirectional) {
        at = first + (first - at);
        control &= ~kBackward;
        if (at > last) at = last;
      } else {
        const int64_t length = last - first;
        at = length > 0 ? last - (first - at) % length : last;
      }
    }
  }
  position = uint32_t(at) & kAddressMask;
}

namespace {

// How many frames from here on move by one step without meeting the edge that room measures
// (forward: the end, while position + step < end; backward: the start, while position - step >
// start): every step k + 1 must stay short of room.
size_t FramesBeforeEdge(int64_t room, int64_t step, size_t limit) {
  if (room <= 0) return 0;
  if (step == 0 || int64_t(limit) * step < room) return limit;  // the block ends first
  return size_t((room - 1) / step);
}

constexpr size_t kFramesOneByOne = 8;

int32_t Level(int32_t sample, int32_t gain) {
  return int32_t((int64_t(sample) * gain) >> kGainShift);
}

// The frames of a run, all short of their edges, each added as the interpolated sample times the
// gain, panned. An 8-bit sample is 256 t, t = here * 512 + (next - here) * fraction within
// +-2^16: (256 t g) >> 24 is (t g) >> 16, and with g = m 2^e (m below 512) (t m) >> (16 - e), all
// in 32 bits.
struct Run {
  const uint8_t* memory;
  uint32_t position;
  int32_t step;  // negative backward
  Gain gain;
  PanGains pan;

  int shift() const { return 16 - gain.exponent; }
};

template <bool kSixteenBit>
void MixFrames(const Run& run, size_t from, size_t n, int64_t* left, int64_t* right) {
  uint32_t position = run.position + uint32_t(int64_t(run.step) * int64_t(from));
  const uint8_t* memory = run.memory;
  const int32_t gain = run.gain.value;
  const int32_t mantissa = run.gain.mantissa;
  const int shift = run.shift();
  for (size_t k = from; k < n; ++k, position += uint32_t(run.step)) {
    const uint32_t address = position >> kFractionBits;
    const int32_t fraction = int32_t(position & kFractionMask);
    int32_t level;
    if constexpr (kSixteenBit) {
      const int32_t here = Word(memory, address);
      const int32_t next = Word(memory, (address + 1) & kMemoryMask);
      level = Level(here * (1 << kFractionBits) + (next - here) * fraction, gain);
    } else {
      const int32_t here = int8_t(memory[address]);
      const int32_t next = int8_t(memory[(address + 1) & kMemoryMask]);
      const int32_t t = here * (1 << kFractionBits) + (next - here) * fraction;
      level = mantissa ? (t * mantissa) >> shift : int32_t((int64_t(t) * gain) >> 16);
    }
    left[k] += int64_t(level) * run.pan.left;
    right[k] += int64_t(level) * run.pan.right;
  }
}

#if ZORVA_GF1_WIDE
bool CpuHasAvx2() {
  __builtin_cpu_init();  // this may run before the library's own constructors
  return __builtin_cpu_supports("avx2");
}
bool wideMix = CpuHasAvx2();

__attribute__((target("avx2"))) inline void AddWide(int64_t* at, __m256i value) {
  auto* p = reinterpret_cast<__m256i*>(at);
  _mm256_storeu_si256(p, _mm256_add_epi64(_mm256_loadu_si256(p), value));
}

// Eight frames at a time of an 8-bit run. Moving by at most 1,023/512 of a byte per frame, the
// eight frames' samples and their next ones lie in 16 bytes from the lowest address on, which one
// load and one byte shuffle bring out; faster voices gather four bytes per lane. Both read past
// the addresses they play, so no lane may stand on the memory's last byte (whose next is the
// first), and memory has padding after its end. Returns how many frames it did.
__attribute__((target("avx2"))) size_t MixFrames8Wide(const Run& run, size_t n, int64_t* left,
                                                      int64_t* right) {
  const uint32_t first = run.position >> kFractionBits;
  const uint32_t last =
      uint32_t(run.position + uint32_t(int64_t(run.step) * int64_t(n))) >> kFractionBits;
  if (std::max(first, last) >= kMemoryMask) return 0;
  const size_t blocks = n / 8;
  // The run's fields in locals: the stores into the sums may alias anything, and the loop should
  // not load them again after each.
  const uint8_t* const memory = run.memory;
  const int32_t step = run.step;
  const bool near = step >= -1023 && step <= 1023;
  // The block's lowest address is its first going forward, its last going backward.
  const uint32_t toLowest = uint32_t(step >= 0 ? 0 : step * 7);
  __m256i position = _mm256_add_epi32(
      _mm256_set1_epi32(int32_t(run.position)),
      _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(run.step)));
  uint32_t blockPosition = run.position;
  const __m256i advance = _mm256_set1_epi32(run.step * 8);
  const __m256i fractionMask = _mm256_set1_epi32(kFractionMask);
  const __m256i mantissa = _mm256_set1_epi32(run.gain.mantissa);
  const __m128i shift = _mm_cvtsi32_si128(run.shift());
  const __m256i panLeft = _mm256_set1_epi64x(run.pan.left);
  const __m256i panRight = _mm256_set1_epi64x(run.pan.right);
  // Byte 0 of each 32-bit lane to the front of its 128-bit half, then the two halves together.
  const __m256i lowBytes =
      _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 4, 8, 12, -1,
                       -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m256i halves = _mm256_setr_epi32(0, 4, 1, 1, 1, 1, 1, 1);
  const __m128i one = _mm_set1_epi8(1);
  for (size_t b = 0; b < blocks; ++b) {
    const __m256i address = _mm256_srli_epi32(position, kFractionBits);
    const __m256i fraction = _mm256_and_si256(position, fractionMask);
    __m256i here, next;
    if (near) {
      const uint32_t base = uint32_t(blockPosition + toLowest) >> kFractionBits;
      const __m256i index = _mm256_sub_epi32(address, _mm256_set1_epi32(int32_t(base)));
      const __m128i indices = _mm256_castsi256_si128(
          _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(index, lowBytes), halves));
      const __m128i control = _mm_unpacklo_epi64(indices, _mm_add_epi8(indices, one));
      const __m128i bytes = _mm_shuffle_epi8(
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(memory + base)), control);
      here = _mm256_cvtepi8_epi32(bytes);
      next = _mm256_cvtepi8_epi32(_mm_srli_si128(bytes, 8));
    } else {
      const __m256i bytes =
          _mm256_i32gather_epi32(reinterpret_cast<const int*>(memory), address, 1);
      here = _mm256_srai_epi32(_mm256_slli_epi32(bytes, 24), 24);
      next = _mm256_srai_epi32(_mm256_slli_epi32(bytes, 16), 24);
    }
    const __m256i t = _mm256_add_epi32(_mm256_slli_epi32(here, kFractionBits),
                                       _mm256_mullo_epi32(_mm256_sub_epi32(next, here), fraction));
    const __m256i level = _mm256_sra_epi32(_mm256_mullo_epi32(t, mantissa), shift);
    const __m256i low = _mm256_cvtepi32_epi64(_mm256_castsi256_si128(level));
    const __m256i high = _mm256_cvtepi32_epi64(_mm256_extracti128_si256(level, 1));
    AddWide(left + 8 * b, _mm256_mul_epi32(low, panLeft));
    AddWide(left + 8 * b + 4, _mm256_mul_epi32(high, panLeft));
    AddWide(right + 8 * b, _mm256_mul_epi32(low, panRight));
    AddWide(right + 8 * b + 4, _mm256_mul_epi32(high, panRight));
    position = _mm256_add_epi32(position, advance);
    blockPosition += uint32_t(step * 8);
  }
  return blocks * 8;
}
#endif

void MixRun(const Run& run, bool sixteenBit, size_t n, int64_t* left, int64_t* right) {
  if (sixteenBit) {
    MixFrames<true>(run, 0, n, left, right);
    return;
  }
  size_t done = 0;
#if ZORVA_GF1_WIDE
  if (wideMix && run.gain.mantissa) done = MixFrames8Wide(run, n, left, right);
#endif
  MixFrames<false>(run, done, n, left, right);
}

}  // namespace

bool WideMix() {
#if ZORVA_GF1_WIDE
  return wideMix;
#else
  return false;
#endif
}

void AllowWideMix(bool allow) {
#if ZORVA_GF1_WIDE
  wideMix = allow && CpuHasAvx2();
#else
  (void)allow;
#endif
}

// Frame by frame the voice plays the sample it stands on and then moves on; between its edges
// (the loop's or the sample's end, the loop's start going backward) each move is one step, so
// the frames up to the next edge go as one run and only the frame that meets it takes Advance.
void Voice::Mix(const uint8_t* memory, Gain gain, PanGains pan, MixSums& sums, size_t count,
                bool run) {
  int64_t* left = sums.left;
  int64_t* right = sums.right;
  size_t i = 0;
  // A few frames (the card is rendered up to every register change that is heard) go one by one.
  for (; count < kFramesOneByOne && run && running() && i < count; ++i) {
    if (gain.value != 0) {
      const int64_t level = Level(Sample(memory), gain.value);
      left[i] += level * pan.left;
      right[i] += level * pan.right;
    }
    const uint32_t next = position + (frequency >> 1);
    if (!(control & kBackward) && next < end) {
      position = next;
    } else {
      Advance();
    }
  }
  while (run && running() && i < count) {
    const int64_t step = frequency >> 1;
    const bool backward = control & kBackward;
    const int64_t room =
        backward ? int64_t(position) - int64_t(start) : int64_t(end) - int64_t(position);
    const size_t n = FramesBeforeEdge(room, step, count - i);
    const int32_t signedStep = int32_t(backward ? -step : step);
    if (gain.value != 0) {
      MixRun({memory, position, signedStep, gain, pan}, control & kSixteenBit, n, left + i,
             right + i);
    }
    position += uint32_t(signedStep * int64_t(n));
    i += n;
    if (i == count) break;
    if (gain.value != 0) {
      const int64_t level = Level(Sample(memory), gain.value);
      left[i] += level * pan.left;
      right[i] += level * pan.right;
    }
    Advance();
    ++i;
  }
  if (gain.value == 0 || i == count) return;
  // Stopped: the sample it stands on, the same in every frame.
  const int64_t level = Level(Sample(memory), gain.value);
  const int64_t l = level * pan.left, r = level * pan.right;
  if (l == 0 && r == 0) return;
  sums.holds->push_back({sums.base + i, l, r});
  sums.holds->push_back({sums.base + count, -l, -r});
}

void Voice::Mix(const uint8_t* memory, int32_t gain, PanGains pan, int64_t* left, int64_t* right,
                size_t count, bool run) {
  std::vector<Hold> holds;
  MixSums sums{left, right, &holds, 0};
  Mix(memory, Gain::Linear(gain), pan, sums, count, run);
  for (const Hold& h : holds) {
    for (size_t i = h.from; i < count; ++i) {
      left[i] += h.left;
      right[i] += h.right;
    }
  }
}

}  // namespace host::gf1
