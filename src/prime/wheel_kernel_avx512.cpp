// The vector wheel kernel with AVX-512BW: 32 divisors, four wheel cycles, in each 512-bit
// vector. Compiled for AVX-512F and AVX-512BW; run only where the processor has both.
#include <immintrin.h>

#include <cmath>
#include <cstdint>

#include "contract.hpp"
#include "wheel_paths.hpp"

namespace nthprime::avx512 {
namespace {

// The operations of the kernel body (wheel_kernel_body.inc) in this instruction set.
struct Ops {
  using Vec = __m512i;
  using Mask = __mmask32;  // a lane's bit clear where it is marked
  using Floats = __m512;
  static constexpr unsigned kLanes = 32;

  static Vec broadcast(std::uint16_t v) { return _mm512_set1_epi16(static_cast<short>(v)); }
  static Vec load(const std::uint16_t* p) { return _mm512_loadu_si512(p); }
  static void store(std::uint16_t* p, Vec v) { _mm512_storeu_si512(p, v); }
  static Vec add(Vec a, Vec b) { return _mm512_add_epi16(a, b); }
  static Vec sub(Vec a, Vec b) { return _mm512_sub_epi16(a, b); }
  static Vec bitAnd(Vec a, Vec b) { return _mm512_and_si512(a, b); }
  static Vec bitXor(Vec a, Vec b) { return _mm512_xor_si512(a, b); }
  static Vec mulLo(Vec a, Vec b) { return _mm512_mullo_epi16(a, b); }
  static Vec mulHi(Vec a, Vec b) { return _mm512_mulhi_epu16(a, b); }
  static Vec exceeds(Vec a, Vec b) { return _mm512_movm_epi16(_mm512_cmpgt_epu16_mask(a, b)); }

  // Widened to 32 bits within each 128-bit quarter, the lower four lanes of each quarter in
  // part 0, the upper four in part 1, as floats; packing within each quarter puts them back in
  // order. The conversions in their zero-masked forms on every lane, as GCC 12 warns of the
  // unmasked ones' placeholder.
  template <unsigned kPart>
  static Floats floatPart(Vec v) {
    const __m512i zero = _mm512_setzero_si512();
    return _mm512_maskz_cvtepi32_ps(
        kAll, kPart == 0 ? _mm512_unpacklo_epi16(v, zero) : _mm512_unpackhi_epi16(v, zero));
  }
  static Vec fromFloatParts(Floats low, Floats high) {
    return _mm512_packus_epi32(_mm512_maskz_cvttps_epi32(kAll, low),
                               _mm512_maskz_cvttps_epi32(kAll, high));
  }
  static constexpr __mmask16 kAll = 0xFFFF;

  // A mask register holds the lanes left unmarked, so that a comparison masked by the lanes
  // unmarked so far adds its marks in the same instruction.
  static Mask signedBelow(Vec a, Vec b) { return _mm512_cmpge_epi16_mask(a, b); }
  static Mask markedOrBelow(Mask m, Vec a, Vec b) { return _mm512_mask_cmpge_epi16_mask(m, a, b); }
  static Mask markedInBoth(Mask a, Mask b) { return a | b; }
  static Mask markedInEither(Mask a, Mask b) { return a & b; }
  static bool anyMarked(Mask m) { return m != 0xFFFFFFFFU; }
};

}  // namespace

#include "wheel_kernel_body.inc"

}  // namespace nthprime::avx512
