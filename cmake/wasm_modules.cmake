# The WebAssembly build's second module: the build with SIMD128 (the wasm32-wasi preset) builds
# the same sources without it in a build folder of its own, no-simd128/, for engines that lack it.
include(ExternalProject)
if(NTHPRIME_WASM_SIMD128)
  set(NTHPRIME_NO_SIMD128_DIR ${CMAKE_BINARY_DIR}/no-simd128)
  ExternalProject_Add(no_simd128_module
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${NTHPRIME_NO_SIMD128_DIR}
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
      -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
      -DBUILD_TESTING=${BUILD_TESTING}
      -DNTHPRIME_REQUIRE_TEST_DEPENDENCIES=${NTHPRIME_REQUIRE_TEST_DEPENDENCIES}
      -DNTHPRIME_ORACLE_TESTS=OFF
      -DNTHPRIME_WASM_SIMD128=OFF
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    USES_TERMINAL_BUILD ON)
endif()
