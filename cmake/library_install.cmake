# Install rules of the search library for other projects (component `development`): its header,
# the static archive, the CMake package nthprime (target nthprime::search) and nthprime.pc.

# Under the prefix /usr on Debian, GNUInstallDirs gives the library folder of Debian's
# multiarch layout, lib/<triplet>, but not to a cross build: there the compiler's own library
# architecture names it.
if(CMAKE_CROSSCOMPILING AND NOT DEFINED CMAKE_INSTALL_LIBDIR AND CMAKE_LIBRARY_ARCHITECTURE
    AND CMAKE_INSTALL_PREFIX MATCHES "^/usr/?$" AND EXISTS /etc/debian_version)
  set(CMAKE_INSTALL_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE} CACHE PATH
    "Object code libraries (lib/${CMAKE_LIBRARY_ARCHITECTURE})")
endif()
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# Under include/nthprime/, so that wheel_paths.def, which the header includes, stands apart
# from other projects' headers; programs include "nth_prime.hpp" whichever way they link.
set(nthprime_include_subdir ${CMAKE_INSTALL_INCLUDEDIR}/nthprime)
set(nthprime_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/nthprime)
install(TARGETS nthprime_search EXPORT nthprimeTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  INCLUDES DESTINATION ${nthprime_include_subdir})
# A stripped install (cmake --install --strip, and the packages) drops what Debian's own tools
# drop from an archive: debugging sections and the compilers' .comment and .note. The symbols
# stay, for the linker; CMake itself never strips an archive.
if(CMAKE_STRIP AND NOT MSVC)
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug --remove-section=.comment
      --remove-section=.note --enable-deterministic-archives
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:nthprime_search>\"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()" COMPONENT development)
endif()
install(FILES src/prime/include/nth_prime.hpp src/prime/include/wheel_paths.def
  DESTINATION ${nthprime_include_subdir} COMPONENT development)
# The export file finds its prefix from its own place, so the package can be moved.
install(EXPORT nthprimeTargets NAMESPACE nthprime:: DESTINATION ${nthprime_package_dir}
  COMPONENT development)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/nthprimeConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES packaging/cmake/nthprimeConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/nthprimeConfigVersion.cmake
  DESTINATION ${nthprime_package_dir} COMPONENT development)

# nthprime.pc names its folders from its own place too (pkg-config's ${pcfiledir}): no path of
# the build machine, and the same file wherever the prefix is.
function(nthprime_relative_to_pc_file folder out)
  if(IS_ABSOLUTE "${folder}")
    set(${out} "${folder}" PARENT_SCOPE)
    return()
  endif()
  set(up "")
  string(REPLACE "/" ";" steps "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
  foreach(step IN LISTS steps)
    if(NOT step STREQUAL "" AND NOT step STREQUAL ".")
      string(APPEND up "/..")
    endif()
  endforeach()
  set(${out} "\${pcfiledir}${up}/${folder}" PARENT_SCOPE)
endfunction()
nthprime_relative_to_pc_file("${CMAKE_INSTALL_LIBDIR}" pc_libdir)
nthprime_relative_to_pc_file("${nthprime_include_subdir}" pc_includedir)
configure_file(packaging/pkgconfig/nthprime.pc.in ${CMAKE_CURRENT_BINARY_DIR}/nthprime.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/nthprime.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)
