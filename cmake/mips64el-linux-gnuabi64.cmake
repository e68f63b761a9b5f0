# The 64-bit MIPS Linux program (mips64el: MIPS64 release 2, little-endian, n64; MSA where the
# processor has it), cross-built and tested under qemu-mips64el.
set(CMAKE_SYSTEM_PROCESSOR mips64el)
set(NTHPRIME_CROSS_TRIPLET mips64el-linux-gnuabi64)
set(NTHPRIME_CROSS_QEMU qemu-mips64el)
# qemu's default 64-bit MIPS processor (5KEf) keeps the rounding mode at to-nearest whatever the
# program writes to FCSR; Loongson-3A4000 honours it, and has MSA.
set(NTHPRIME_CROSS_QEMU_CPU Loongson-3A4000)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
