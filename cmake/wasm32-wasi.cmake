# The program as a 32-bit WebAssembly module for WASI (wasm32-wasi), built by Debian's
# clang-19 and run under node.
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(NTHPRIME_WASI_TARGET wasm32-wasi)
include(${CMAKE_CURRENT_LIST_DIR}/wasi-clang.cmake)
