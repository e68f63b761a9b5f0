// The wheel path a test program's command line names, for the tests that take one path at a
// time (exhaustive_test, divisor_set_up_test).
#pragma once

#include <cstring>

#include "nth_prime.hpp"

namespace nthprime {

// Sets path to the one named and returns true, or returns false where no path has that name.
inline bool wheelPathNamed(const char* name, WheelPath& path) {
  for (const WheelPath candidate : kWheelPaths) {
    if (std::strcmp(name, wheelPathName(candidate)) == 0) {
      path = candidate;
      return true;
    }
  }
  return false;
}

}  // namespace nthprime
