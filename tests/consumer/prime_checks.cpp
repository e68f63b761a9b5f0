// The consumer's checks of nthprime's answers against its own sieve of the small numbers, and
// near 2^32 against trial division in every rounding mode a host program may have set.
#include "prime_checks.hpp"

#include <algorithm>
#include <cfenv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <vector>

#include "nth_prime.hpp"

// Built with CMAKE_CXX_STANDARD 14, the host gets C++17 from nthprime::search alone.
static_assert(__cplusplus >= 201703L, "nthprime::search did not pass on C++17");

namespace {

constexpr std::uint32_t kSieveLimit = 1u << 16;

std::vector<bool> sieveIsPrime() {
  std::vector<bool> isPrime(kSieveLimit, true);
  isPrime[0] = isPrime[1] = false;
  for (std::uint32_t p = 2; p * p < kSieveLimit; ++p) {
    if (isPrime[p]) {
      for (std::uint32_t multiple = p * p; multiple < kSieveLimit; multiple += p) {
        isPrime[multiple] = false;
      }
    }
  }
  return isPrime;
}

int expectEqual(const char* what, std::uint64_t argument, std::uint64_t got, std::uint64_t want) {
  if (got == want) {
    return 0;
  }
  std::fprintf(stderr, "%s(%llu) = %llu, expected %llu\n", what,
               static_cast<unsigned long long>(argument), static_cast<unsigned long long>(got),
               static_cast<unsigned long long>(want));
  return 1;
}

// The first 200 primes and every 97th below 2^16 by their index (few enough for a run under an
// emulator), and the wheel test of every number below 2^16 coprime to 30.
int countWrongSmallAnswers(const std::vector<bool>& isPrime) {
  int wrong = 0;
  std::uint32_t index = 0;
  for (std::uint32_t b = 2; b < kSieveLimit; ++b) {
    if (isPrime[b] && (++index <= 200 || index % 97 == 0)) {
      wrong += expectEqual("nthPrime", index, nthprime::nthPrime(index), b);
    }
    if (b >= 7 && b % 2 != 0 && b % 3 != 0 && b % 5 != 0) {
      wrong += expectEqual("isWheelPrime", b, nthprime::isWheelPrime(b), isPrime[b]);
    }
  }
  return wrong;
}

// Trial division by every odd number up to 2^16, for numbers too large for the sieve.
bool isPrimeByTrialDivision(std::uint32_t b) {
  for (std::uint32_t divisor = 3; divisor < 65536 && divisor < b; divisor += 2) {
    if (b % divisor == 0) {
      return false;
    }
  }
  return b % 2 != 0;
}

// The largest prime below 2^32 by its index, and the wheel test of the numbers coprime to 30
// in the last 300 below 2^32.
int countWrongLargeAnswers() {
  int wrong = expectEqual("nthPrime", 203280221, nthprime::nthPrime(203280221), 4294967291u);
  for (std::uint32_t b = 4294967295u - 300; b != 0; ++b) {
    if (b % 2 != 0 && b % 3 != 0 && b % 5 != 0) {
      wrong += expectEqual("isWheelPrime", b, nthprime::isWheelPrime(b), isPrimeByTrialDivision(b));
    }
  }
  return wrong;
}

}  // namespace

int countWrongAnswers() {
  const std::vector<bool> isPrime = sieveIsPrime();
  int wrong = countWrongSmallAnswers(isPrime);
  // The same answers whatever rounding mode the host has set: the square roots that bound the
  // divisors are the part a mode could change.
  for (const int mode : {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO}) {
    std::fesetround(mode);
    wrong += countWrongLargeAnswers();
  }
  std::fesetround(FE_TONEAREST);
  return wrong;
}

double worstQueryMilliseconds() {
  double fewest = 1e300;
  for (int run = 0; run < 3; ++run) {
    const auto start = std::chrono::steady_clock::now();
    const std::uint32_t prime = nthprime::nthPrime(203185709);
    const std::chrono::duration<double, std::milli> taken =
        std::chrono::steady_clock::now() - start;
    if (prime != 4292869157u) {
      std::fprintf(stderr, "nthPrime(203185709) = %u, expected 4292869157\n", prime);
      return -1;
    }
    fewest = std::min(fewest, taken.count());
  }
  return fewest;
}
