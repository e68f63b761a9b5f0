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
    BUILD_BYPRODUCTS ${NTHPRIME_NO_SIMD128_DIR}/nthprime.wasm
    BUILD_ALWAYS ON
    USES_TERMINAL_BUILD ON)
endif()

# The npm package: both modules, the runner and the command `nthprime`, staged in npm/ and
# packed by `npm pack` into nthprime-<version>.tgz in the build folder (npm gives every file of
# the tarball the same time stamp: the same bytes on every build).
if(NTHPRIME_WASM_SIMD128)
  find_program(NTHPRIME_NPM npm)
  if(NOT NTHPRIME_NPM)
    message(WARNING "npm not found: the npm package nthprime-${PROJECT_VERSION}.tgz is not built")
    return()
  endif()
  set(stage ${CMAKE_BINARY_DIR}/npm)
  configure_file(packaging/npm/package.json.in ${stage}/package.json @ONLY)
  set(tarball ${CMAKE_BINARY_DIR}/nthprime-${PROJECT_VERSION}.tgz)
  set(staged_files
    ${PROJECT_SOURCE_DIR}/packaging/npm/nthprime.mjs
    ${PROJECT_SOURCE_DIR}/packaging/npm/README.md
    ${PROJECT_SOURCE_DIR}/cmake/wasi-run.mjs
    ${PROJECT_SOURCE_DIR}/LICENSE)
  add_custom_command(OUTPUT ${tarball}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/bin ${stage}/lib
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/npm/nthprime.mjs ${stage}/bin/
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/cmake/wasi-run.mjs ${stage}/lib/
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/npm/README.md
      ${PROJECT_SOURCE_DIR}/LICENSE ${stage}/
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:nthprime> ${stage}/nthprime-simd128.wasm
    COMMAND ${CMAKE_COMMAND} -E copy ${NTHPRIME_NO_SIMD128_DIR}/nthprime.wasm ${stage}/nthprime.wasm
    COMMAND ${NTHPRIME_NPM} pack --silent --pack-destination ${CMAKE_BINARY_DIR} > /dev/null
    WORKING_DIRECTORY ${stage}
    DEPENDS nthprime ${NTHPRIME_NO_SIMD128_DIR}/nthprime.wasm ${stage}/package.json ${staged_files}
    COMMENT "Packing the npm package nthprime-${PROJECT_VERSION}.tgz" VERBATIM)
  add_custom_target(npm_package ALL DEPENDS ${tarball})
endif()
