// The checkpoint walk inside the search library: its tables, the blocks of candidates it hands
// the wheel test, and the walk itself, for the library's paths, its tests and its benchmarks.
#pragma once

#include <algorithm>
#include <cstdint>

#include "checkpoints.hpp"
#include "nth_prime.hpp"

namespace nthprime {

// kSmallPrimes[n] is the n-th prime for n = 1 ... 10; entry 0 is unused.
inline constexpr std::uint32_t kSmallPrimes[11] = {0, 2, 3, 5, 7, 11, 13, 17, 19, 23, 29};

// Gaps between consecutive numbers coprime to 30, starting from 7: 7, 11, 13, ..., 29, 31, 37.
// A wheel position w is an index into it: kWheelSteps[w] leads from the w-th remainder of the
// cycle (7, 11, 13, 17, 19, 23, 29, 1) to the next.
inline constexpr std::uint32_t kWheelSteps[8] = {4, 2, 4, 2, 4, 6, 2, 6};

// The wheel test decides candidates a block at a time, so that they share the work that
// depends on the divisors and the block's high halves alone: one set-up for the high half
// b / 2^16 of its first candidate, and a few operations more for the next (the kernels' body,
// wheel_kernel_body.inc, has why). A block holds at most kWheelBlock candidates, so it spans at
// most one multiple of 2^16; its size follows the primes the walk still wants
// (WheelWalk::nextBlock): many candidates while the answer is far, few near it.
constexpr unsigned kWheelBlock = 2048;
static_assert(kWheelBlock * 30 / 8 + 30 < 65536, "a block spans at most one multiple of 2^16");

// Which candidates of a block are prime: bit j % 64 of words[j / 64] stands for candidate j.
struct WheelBlockPrimes {
  std::uint64_t words[kWheelBlock / 64];

  bool operator[](unsigned j) const { return (words[j / 64] >> (j % 64) & 1) != 0; }
};

// Sets primes to the primes among the candidates: one path's wheel test. count is at most
// kWheelBlock (more stops the program), and every candidate is at least 7 and coprime to 30.
using WheelTest = void (*)(const std::uint32_t* candidates, unsigned count,
                           WheelBlockPrimes& primes);

// The candidates of a walk in the blocks it hands the wheel test: from b at wheel position w,
// upwards or downwards, each candidate before end. Walking up, end is at most 2^32 - 6, so that
// no step past the last candidate wraps.
template <bool kUpwards>
class WheelWalk {
 public:
  WheelWalk(std::uint32_t b, std::uint32_t w, std::uint32_t end) : b_(b), w_(w), end_(end) {}

  // Fills block with the walk's next candidates and returns how many: 0 once it reaches end.
  // They are about as many as the primes still wanted take (blockSizeFor).
  unsigned nextBlock(std::uint32_t (&block)[kWheelBlock], std::uint32_t primesWanted) {
    const unsigned size = blockSizeFor(primesWanted);
    unsigned count = 0;
    for (; count < size && (kUpwards ? b_ < end_ : b_ > end_); ++count) {
      block[count] = b_;
      if (kUpwards) {
        b_ += kWheelSteps[w_];
        w_ = (w_ + 1) % 8;
      } else {
        b_ -= kWheelSteps[w_];
        w_ = (w_ + 7) % 8;
      }
    }
    return count;
  }

 private:
  // Among the numbers coprime to 30 near b, about one in ln(b) * 8 / 30 = 0.185 log2(b) is
  // prime; 3 / 16 of b's bit count is a little more. A block holds the candidates that the
  // primes wanted take on average, with a margin of five times their square root (about two and
  // a quarter spreads of that count) and kBlockMargin: each candidate past the answer costs its
  // test, but a block after one that fell short costs a whole set-up, as much as the tests of
  // many candidates (docs/performance.md has what other margins measured).
  static constexpr unsigned kBlockMargin = 8;
  static constexpr unsigned kSquareRootsOfMargin = 5;
  unsigned blockSizeFor(std::uint32_t primesWanted) const {
    unsigned bits = 0;
    for (std::uint32_t v = b_; v != 0; v >>= 1) {
      ++bits;
    }
    const std::uint32_t wanted = std::min<std::uint32_t>(primesWanted, kWheelBlock);
    const std::uint32_t candidates = wanted * bits * 3 / 16;
    return static_cast<unsigned>(std::min<std::uint32_t>(
        candidates + kSquareRootsOfMargin * integerSquareRoot(candidates) + kBlockMargin,
        kWheelBlock));
  }

  std::uint32_t b_;
  std::uint32_t w_;
  std::uint32_t end_;
};

// The n-th prime, for 11 <= n <= kMaxPrimeIndex - 1, found by walking from the checkpoint
// nearer in prime count of the two that bracket n, deciding its candidates with the given
// wheel test (a tool that counts the walk's work passes its own). A walk that reaches its far
// checkpoint without the n-th prime, which only a wrong wheel test can make it do, stops the
// program.
std::uint32_t walkFromCheckpoint(PrimeIndex n, WheelTest isPrime);

}  // namespace nthprime
