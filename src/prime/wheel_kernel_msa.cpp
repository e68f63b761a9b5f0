// The vector wheel kernel for 64-bit MIPS with MSA (the MIPS SIMD Architecture), in the compiler's
// generic vector types: 8 divisors, one wheel cycle, in the 16-bit lanes of each 128-bit vector.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "contract.hpp"
#include "wheel_paths.hpp"

#ifndef __mips_msa
#error "the MSA kernel is compiled for MSA (-mmsa)"
#endif

namespace nthprime::msa {
namespace {

#include "wheel_generic_vector_ops.inc"
using Ops = GenericVectorOps;

}  // namespace

#include "wheel_kernel_body.inc"

}  // namespace nthprime::msa
