# The 32-bit MIPS Linux program (mipsel: MIPS32 release 2, little-endian, o32 with FPXX; no
# vector path, docs/linux.md says why), cross-built and tested under qemu-mipsel.
set(CMAKE_SYSTEM_PROCESSOR mipsel)
set(NTHPRIME_CROSS_TRIPLET mipsel-linux-gnu)
set(NTHPRIME_CROSS_QEMU qemu-mipsel)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
