// The wheel test's paths inside the search library: each path's entry points, declared from the
// list in wheel_paths.def, and the lookups in the table of paths (wheel_paths.cpp).
#pragma once

#include <cstdint>

#include "nth_prime.hpp"
#include "walk.hpp"

namespace nthprime {

// What a vector kernel computes once per divisor for all the candidates of a block whose high
// half is H (b = H * 2^16 + L), computed as the kernel computes it, for its tests: for each of
// count odd divisors d (count a multiple of 64, 1 <= d < 2^16) and 0 <= H < 2^16, the inverse x
// of d modulo 2^16, r = (-H * 2^16) mod d and B = floor((65535 - r) / d), and, where H < 65535,
// r and B for H + 1, one value per entry of each array. Returns the lane width in bits, 16; 0
// from a kernel that sets up nothing per block (it writes nothing).
struct DivisorSetUpValues {
  std::uint32_t* inverses;
  std::uint32_t* remainders;
  std::uint32_t* bounds;
  std::uint32_t* nextRemainders;
  std::uint32_t* nextBounds;
};
using DivisorSetUp = unsigned (*)(const std::uint32_t* divisors, unsigned count, std::uint32_t high,
                                  DivisorSetUpValues& values);

// The scalar loop, the reference of every other path.
namespace scalar {
void primesAmong(const std::uint32_t* candidates, unsigned count, WheelBlockPrimes& primes);
// The smallest wheel divisor from 7 up to limit that divides b, or 0 if there is none: the
// divisor that decides b on every path.
std::uint32_t smallestWheelDivisor(std::uint32_t b, std::uint32_t limit);
}  // namespace scalar

// The vector kernels, each in the namespace of its name, defined where the build has them
// and run only where the processor has their instruction set (see the table of paths).
#define NTHPRIME_WHEEL_PATH(enumerator, name, family, flags, check)                            \
  namespace name {                                                                             \
  void primesAmong(const std::uint32_t* candidates, unsigned count, WheelBlockPrimes& primes); \
  unsigned setUpDivisors(const std::uint32_t* divisors, unsigned count, std::uint32_t high,    \
                         DivisorSetUpValues& values);                                          \
  }
#include "wheel_paths.def"
#undef NTHPRIME_WHEEL_PATH

// The wheel test on a given path; where this build or processor lacks it, the scalar loop.
WheelTest wheelTestFor(WheelPath path);

// The divisor set-up of a given vector path, or none for the scalar loop and a path that is not
// available.
DivisorSetUp divisorSetUpFor(WheelPath path);

// The kernels in 16-bit lanes set up their divisor vectors a round of visits at a time, for all
// the candidates of a block still undecided: as many visits of two vectors as take 12 KiB of x,
// r and B for each high half, 128 in vectors of 8 lanes, 32 in vectors of 32 (the more visits a
// round, the less often a candidate enters one; docs/performance.md has what 6 KiB measured). The
// replay of a walk's work counts their set-ups in rounds too.
constexpr unsigned visitsPerRound(unsigned lanes) {
  return 1024 / lanes;
}

}  // namespace nthprime
