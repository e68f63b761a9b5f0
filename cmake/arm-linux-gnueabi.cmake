# The 32-bit ARM Linux program for armel (ARMv5TE and later, soft-float calling convention; NEON
# where the processor has it), cross-built and tested under qemu-arm.
set(CMAKE_SYSTEM_PROCESSOR armv5tel)
set(NTHPRIME_CROSS_TRIPLET arm-linux-gnueabi)
set(NTHPRIME_CROSS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
