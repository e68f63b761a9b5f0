// The consumer's program: checks nthprime's answers and, with --time-worst, prints the
// milliseconds of the slowest query, for scripts/check-consumers.sh to compare builds.
#include <cstdio>
#include <cstring>

#include "prime_checks.hpp"

int main(int argc, char** argv) {
  const int wrong = countWrongAnswers();
  if (wrong != 0) {
    std::fprintf(stderr, "%d wrong answers\n", wrong);
    return 1;
  }
  if (argc > 1 && std::strcmp(argv[1], "--time-worst") == 0) {
    const double milliseconds = worstQueryMilliseconds();
    if (milliseconds < 0) {
      return 1;
    }
    std::printf("%.1f\n", milliseconds);
  }
  return 0;
}
