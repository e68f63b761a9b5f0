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

# The web page: a static site in site/ that runs the module in a Web Worker, with WASI from
# @bjorn3/browser_wasi_shim (pinned by packaging/site/package-lock.json, installed with npm ci
# into site-dependencies/), and the same in nthprime-site-<version>.zip with the licenses.
if(NTHPRIME_WASM_SIMD128 AND NTHPRIME_NPM)
  set(site ${CMAKE_BINARY_DIR}/site)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(dependencies ${CMAKE_BINARY_DIR}/site-dependencies)
  set(shim ${dependencies}/node_modules/@bjorn3/browser_wasi_shim)
  configure_file(packaging/site/package.json ${dependencies}/package.json COPYONLY)
  configure_file(packaging/site/package-lock.json ${dependencies}/package-lock.json COPYONLY)
  add_custom_command(OUTPUT ${shim}/dist/index.js
    COMMAND ${NTHPRIME_NPM} ci --ignore-scripts --no-audit --no-fund --silent
    WORKING_DIRECTORY ${dependencies}
    DEPENDS ${dependencies}/package.json ${dependencies}/package-lock.json
    COMMENT "Installing the web page's libraries (npm ci)" VERBATIM)
  file(READ packaging/site/package-lock.json lock)
  string(JSON SHIM_VERSION GET "${lock}" packages node_modules/@bjorn3/browser_wasi_shim version)
  file(READ LICENSE NTHPRIME_LICENSE)
  configure_file(packaging/site/licenses.html.in ${site}/licenses.html @ONLY)
  set(page_sources index.html style.css main.js worker.js)
  list(TRANSFORM page_sources PREPEND ${PROJECT_SOURCE_DIR}/packaging/site/)
  set(shim_files debug.js fd.js fs_mem.js fs_opfs.js index.js strace.js wasi.js wasi_defs.js)
  list(TRANSFORM shim_files PREPEND ${shim}/dist/)
  set(site_zip ${CMAKE_BINARY_DIR}/nthprime-site-${PROJECT_VERSION}.zip)
  # Named one by one, in this order, so that the zip is the same bytes on every build.
  set(site_entries index.html licenses.html style.css main.js worker.js nthprime-simd128.wasm
    nthprime.wasm LICENSE)
  foreach(file LICENSE-APACHE LICENSE-MIT debug.js fd.js fs_mem.js fs_opfs.js index.js strace.js
      wasi.js wasi_defs.js)
    list(APPEND site_entries browser_wasi_shim/${file})
  endforeach()
  add_custom_command(OUTPUT ${site_zip}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${site}/browser_wasi_shim
    COMMAND ${CMAKE_COMMAND} -E copy ${page_sources} ${PROJECT_SOURCE_DIR}/LICENSE ${site}/
    COMMAND ${CMAKE_COMMAND} -E copy ${shim_files} ${shim}/LICENSE-MIT ${shim}/LICENSE-APACHE
      ${site}/browser_wasi_shim/
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:nthprime> ${site}/nthprime-simd128.wasm
    COMMAND ${CMAKE_COMMAND} -E copy ${NTHPRIME_NO_SIMD128_DIR}/nthprime.wasm ${site}/nthprime.wasm
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/packaging/site/make_zip.py ${site_zip}
      ${site_entries}
    WORKING_DIRECTORY ${site}
    DEPENDS nthprime ${NTHPRIME_NO_SIMD128_DIR}/nthprime.wasm ${page_sources}
      ${shim}/dist/index.js ${site}/licenses.html ${PROJECT_SOURCE_DIR}/LICENSE
      ${PROJECT_SOURCE_DIR}/packaging/site/make_zip.py
    COMMENT "Making the web page in site/ and nthprime-site-${PROJECT_VERSION}.zip" VERBATIM)
  add_custom_target(site ALL DEPENDS ${site_zip})
endif()
