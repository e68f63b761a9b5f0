// Proves a vector path's divisor set-up on every pair of an odd divisor d below 2^16 and a high
// half H below 2^16 (2^31 pairs): x, r and B exactly as their definitions give them, and r and B
// for H + 1 as a block that spans a multiple of 2^16 derives them.
//
//   divisor_set_up_test <path> [highs]   check H = 0 ... highs - 1 (default all 65536); exit 77
//                                        when this processor or build lacks the path or it sets
//                                        up nothing per block
//
// The reference is plain arithmetic, one d at a time: r for H + 1 is r for H less 2^16 mod d,
// modulo d, from r = 0 for H = 0; B is floor((65535 - r) / d) exactly when B * d <= 65535 - r <
// (B + 1) * d; x is d's inverse exactly when d * x = 1 modulo 2^16.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "nth_prime.hpp"
#include "wheel_path_named.hpp"
#include "wheel_paths.hpp"

using namespace nthprime;

namespace {

constexpr int kSkipped = 77;
constexpr std::uint32_t kHighs = 1u << 16;

struct Mismatches {
  std::uint64_t count = 0;

  void report(std::uint32_t d, std::uint32_t high, const char* what, std::uint32_t value) {
    if (count++ < 20) {
      std::printf("  d = %u, H = %u: %s = %u is wrong\n", d, high, what, value);
    }
  }
};

// What the path set up for one H, for every odd d.
struct SetUpValues {
  explicit SetUpValues(std::size_t count)
      : inverses(count),
        remainders(count),
        bounds(count),
        nextRemainders(count),
        nextBounds(count) {}

  DivisorSetUpValues arrays() {
    return {inverses.data(), remainders.data(), bounds.data(), nextRemainders.data(),
            nextBounds.data()};
  }

  std::vector<std::uint32_t> inverses, remainders, bounds, nextRemainders, nextBounds;
};

// Whether B = floor((65535 - r) / d), without dividing.
bool isBound(std::uint32_t b, std::uint32_t r, std::uint32_t d) {
  return b * d <= 65535 - r && 65535 - r < b * d + d;
}

// Checks one H's set-up of every odd d against the running remainders, which it then moves on
// to H + 1 (steps[i] = 2^16 mod d).
void check(std::uint32_t high, const std::vector<std::uint32_t>& divisors, const SetUpValues& got,
           const std::vector<std::uint32_t>& steps, std::vector<std::uint32_t>& expected,
           Mismatches& mismatches) {
  for (std::size_t i = 0; i < divisors.size(); ++i) {
    const std::uint32_t d = divisors[i];
    const std::uint32_t r = expected[i];
    if ((d * got.inverses[i] & 0xFFFF) != 1) {
      mismatches.report(d, high, "x", got.inverses[i]);
    }
    if (got.remainders[i] != r) {
      mismatches.report(d, high, "r", got.remainders[i]);
    }
    if (!isBound(got.bounds[i], r, d)) {
      mismatches.report(d, high, "B", got.bounds[i]);
    }
    expected[i] = r >= steps[i] ? r - steps[i] : r + d - steps[i];
    if (high + 1 < kHighs) {
      if (got.nextRemainders[i] != expected[i]) {
        mismatches.report(d, high, "r for H + 1", got.nextRemainders[i]);
      }
      if (!isBound(got.nextBounds[i], expected[i], d)) {
        mismatches.report(d, high, "B for H + 1", got.nextBounds[i]);
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  WheelPath path = WheelPath::kScalar;
  if (argc < 2 || argc > 3 || !wheelPathNamed(argv[1], path)) {
    std::fprintf(stderr, "usage: divisor_set_up_test <path> [highs]\n");
    return 2;
  }
  const DivisorSetUp setUp = divisorSetUpFor(path);
  if (setUp == nullptr) {
    std::printf("skipped: no %s divisor set-up in this build or on this processor\n", argv[1]);
    return kSkipped;
  }
  const std::uint32_t highs =
      argc == 3 ? static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 0)) : kHighs;
  std::vector<std::uint32_t> divisors;
  for (std::uint32_t d = 1; d < (1u << 16); d += 2) {
    divisors.push_back(d);
  }
  const auto count = static_cast<unsigned>(divisors.size());
  std::vector<std::uint32_t> expected(count);  // r for the H being checked
  std::vector<std::uint32_t> steps;            // 2^16 mod d
  for (const std::uint32_t d : divisors) {
    steps.push_back((1u << 16) % d);
  }
  SetUpValues got(count);
  DivisorSetUpValues values = got.arrays();
  Mismatches mismatches;
  for (std::uint32_t high = 0; high < highs && high < kHighs; ++high) {
    if (setUp(divisors.data(), count, high, values) != 16) {
      std::printf("skipped: the %s path sets up nothing per block\n", argv[1]);
      return kSkipped;
    }
    check(high, divisors, got, steps, expected, mismatches);
  }
  std::printf("%s: every odd d below 2^16 with H below %u, %llu wrong values\n", argv[1],
              highs < kHighs ? highs : kHighs, static_cast<unsigned long long>(mismatches.count));
  return mismatches.count == 0 ? 0 : 1;
}
