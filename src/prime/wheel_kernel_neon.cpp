// The vector wheel kernel with NEON (Advanced SIMD), in the compiler's generic vector types: 8
// divisors, one wheel cycle, in the 16-bit lanes of each 128-bit vector. Every AArch64 has it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "contract.hpp"
#include "wheel_paths.hpp"

namespace nthprime::neon {
namespace {

#include "wheel_generic_vector_ops.inc"
using Ops = GenericVectorOps;

}  // namespace

#include "wheel_kernel_body.inc"

}  // namespace nthprime::neon
