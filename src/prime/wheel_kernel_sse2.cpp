// The vector wheel kernel with SSE2: 8 divisors, one wheel cycle, in each 128-bit vector.
// Every x86-64 processor has SSE2; a 32-bit x86 processor runs it only where it has it.
#include <emmintrin.h>

#include <cmath>
#include <cstdint>

#include "contract.hpp"
#include "wheel_paths.hpp"

namespace nthprime::sse2 {
namespace {

// The operations of the kernel body (wheel_kernel_body.inc) in this instruction set.
struct Ops {
  using Vec = __m128i;
  using Mask = __m128i;  // all ones in a marked lane
  using Floats = __m128;
  static constexpr unsigned kLanes = 8;

  static Vec broadcast(std::uint16_t v) { return _mm_set1_epi16(static_cast<short>(v)); }
  static Vec load(const std::uint16_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  }
  static void store(std::uint16_t* p, Vec v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
  static Vec add(Vec a, Vec b) { return _mm_add_epi16(a, b); }
  static Vec sub(Vec a, Vec b) { return _mm_sub_epi16(a, b); }
  static Vec bitAnd(Vec a, Vec b) { return _mm_and_si128(a, b); }
  static Vec bitXor(Vec a, Vec b) { return _mm_xor_si128(a, b); }
  static Vec mulLo(Vec a, Vec b) { return _mm_mullo_epi16(a, b); }
  static Vec mulHi(Vec a, Vec b) { return _mm_mulhi_epu16(a, b); }
  // SSE2 compares signed lanes only: with their top bits flipped, the order is the unsigned one.
  static Vec exceeds(Vec a, Vec b) {
    const __m128i top = _mm_set1_epi16(static_cast<short>(0x8000));
    return _mm_cmpgt_epi16(_mm_xor_si128(a, top), _mm_xor_si128(b, top));
  }

  // The lower four lanes, then the upper four, widened to 32 bits, as floats.
  template <unsigned kPart>
  static Floats floatPart(Vec v) {
    const __m128i zero = _mm_setzero_si128();
    return _mm_cvtepi32_ps(kPart == 0 ? _mm_unpacklo_epi16(v, zero) : _mm_unpackhi_epi16(v, zero));
  }
  // Truncated to 32 bits and their low halves packed: SSE2 packs only with signed saturation,
  // so each is sign-extended first and packs to itself.
  static Vec fromFloatParts(Floats low, Floats high) {
    const __m128i a = _mm_cvttps_epi32(low);
    const __m128i b = _mm_cvttps_epi32(high);
    return _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(a, 16), 16),
                           _mm_srai_epi32(_mm_slli_epi32(b, 16), 16));
  }

  // SSE2 has no unsigned comparison: a saturated difference is zero exactly where a <= b.
  static Mask signedBelow(Vec a, Vec b) { return _mm_cmplt_epi16(a, b); }
  static Mask markedInBoth(Mask a, Mask b) { return _mm_and_si128(a, b); }
  static Mask markedInEither(Mask a, Mask b) { return _mm_or_si128(a, b); }
  static Mask markedOrBelow(Mask m, Vec a, Vec b) { return markedInEither(m, signedBelow(a, b)); }
  static bool anyMarked(Mask m) { return _mm_movemask_epi8(m) != 0; }
};

}  // namespace

#include "wheel_kernel_body.inc"

}  // namespace nthprime::sse2
