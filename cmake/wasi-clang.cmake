# What every WebAssembly build for WASI shares: Debian's clang-19 with its WASI libraries
# (wasi-libc, libc++-19-dev-wasm32, libc++abi-19-dev-wasm32, libclang-rt-19-dev-wasm32, lld-19),
# which it finds with no sysroot, for the target NTHPRIME_WASI_TARGET; and node's WASI
# (cmake/wasi-run.mjs) to run the modules. Each toolchain file <target>.cmake sets those and
# CMAKE_SYSTEM_PROCESSOR, then includes this.
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_VERSION 1)
# CMake has no platform file for WASI: ours says how its modules are named.
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/platform)
find_program(NTHPRIME_WASI_CLANG clang-19 REQUIRED)
find_program(NTHPRIME_WASI_CLANGXX clang++-19 REQUIRED)
set(CMAKE_C_COMPILER ${NTHPRIME_WASI_CLANG})
set(CMAKE_CXX_COMPILER ${NTHPRIME_WASI_CLANGXX})
set(CMAKE_C_COMPILER_TARGET ${NTHPRIME_WASI_TARGET})
set(CMAKE_CXX_COMPILER_TARGET ${NTHPRIME_WASI_TARGET})
find_program(NTHPRIME_WASI_AR llvm-ar-19 REQUIRED)
find_program(NTHPRIME_WASI_RANLIB llvm-ranlib-19 REQUIRED)
set(CMAKE_AR ${NTHPRIME_WASI_AR} CACHE FILEPATH "")
set(CMAKE_RANLIB ${NTHPRIME_WASI_RANLIB} CACHE FILEPATH "")
set(CMAKE_FIND_ROOT_PATH /usr/${NTHPRIME_WASI_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Debian's WASI libc++ is built without exceptions. The source and build folders are named by
# nothing in a module (reproducible, wherever it is built), and the link strips the debug
# sections that the prebuilt libraries bring, which name the folders they were built in.
set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions")
string(APPEND CMAKE_CXX_FLAGS_INIT " -ffile-prefix-map=${CMAKE_CURRENT_LIST_DIR}/..=.")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,--strip-all")
# The stack first, below the data, so that a stack that overflows traps instead of writing over
# the data, and 1 MiB of it, where the linker's default is 64 KiB: the search's frames take tens
# of KiB, and the tests' more.
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -Wl,--stack-first -Wl,-z,stack-size=1048576")
find_program(NTHPRIME_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${NTHPRIME_NODE} ${CMAKE_CURRENT_LIST_DIR}/wasi-run.mjs)
