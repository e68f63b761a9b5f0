// The vector wheel kernel with AVX2: 16 divisors, two wheel cycles, in each 256-bit vector.
// Compiled for AVX2; run only where the processor has it.
#include <immintrin.h>

#include <cmath>
#include <cstdint>

#include "contract.hpp"
#include "wheel_paths.hpp"

namespace nthprime::avx2 {
namespace {

// The operations of the kernel body (wheel_kernel_body.inc) in this instruction set.
struct Ops {
  using Vec = __m256i;
  using Mask = __m256i;  // all ones in a marked lane
  using Floats = __m256;
  static constexpr unsigned kLanes = 16;

  static Vec broadcast(std::uint16_t v) { return _mm256_set1_epi16(static_cast<short>(v)); }
  static Vec load(const std::uint16_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }
  static void store(std::uint16_t* p, Vec v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
  }
  static Vec add(Vec a, Vec b) { return _mm256_add_epi16(a, b); }
  static Vec sub(Vec a, Vec b) { return _mm256_sub_epi16(a, b); }
  static Vec bitAnd(Vec a, Vec b) { return _mm256_and_si256(a, b); }
  static Vec bitXor(Vec a, Vec b) { return _mm256_xor_si256(a, b); }
  static Vec mulLo(Vec a, Vec b) { return _mm256_mullo_epi16(a, b); }
  static Vec mulHi(Vec a, Vec b) { return _mm256_mulhi_epu16(a, b); }
  // All ones where a differs from the unsigned maximum of a and b.
  static Vec exceeds(Vec a, Vec b) {
    const __m256i atMostB = _mm256_cmpeq_epi16(_mm256_max_epu16(a, b), b);
    return _mm256_xor_si256(atMostB, _mm256_set1_epi16(-1));
  }

  // Widened to 32 bits within each 128-bit half, the lower four lanes of each half in part 0,
  // the upper four in part 1, as floats; packing within each half puts them back in order.
  template <unsigned kPart>
  static Floats floatPart(Vec v) {
    const __m256i zero = _mm256_setzero_si256();
    return _mm256_cvtepi32_ps(kPart == 0 ? _mm256_unpacklo_epi16(v, zero)
                                         : _mm256_unpackhi_epi16(v, zero));
  }
  static Vec fromFloatParts(Floats low, Floats high) {
    return _mm256_packus_epi32(_mm256_cvttps_epi32(low), _mm256_cvttps_epi32(high));
  }

  static Mask signedBelow(Vec a, Vec b) { return _mm256_cmpgt_epi16(b, a); }
  static Mask markedInBoth(Mask a, Mask b) { return _mm256_and_si256(a, b); }
  static Mask markedInEither(Mask a, Mask b) { return _mm256_or_si256(a, b); }
  static Mask markedOrBelow(Mask m, Vec a, Vec b) { return markedInEither(m, signedBelow(a, b)); }
  static bool anyMarked(Mask m) { return _mm256_testz_si256(m, m) == 0; }
};

}  // namespace

#include "wheel_kernel_body.inc"

}  // namespace nthprime::avx2
