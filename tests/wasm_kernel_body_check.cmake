# Checks which body a WebAssembly build's generic kernel object holds: with SIMD128 (EXPECT
# simd128) the vector body in 16-bit lanes (i16x8 instructions), without it (EXPECT none) no
# SIMD128 instruction at all, which an engine without SIMD128 would refuse.
execute_process(COMMAND ${OBJDUMP} -d ${OBJECT} OUTPUT_VARIABLE code RESULT_VARIABLE status
  ERROR_VARIABLE error)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -d ${OBJECT} failed (${status}): ${error}")
endif()
string(REGEX MATCHALL "\ti16x8\\.[a-z_0-9]+" lanes16 "${code}")
string(REGEX MATCHALL "\t(v128|[if](8x16|16x8|32x4|64x2))\\.[a-z_0-9]+" simd "${code}")
list(LENGTH lanes16 lanes16_count)
list(LENGTH simd simd_count)
if(EXPECT STREQUAL "simd128" AND lanes16_count EQUAL 0)
  message(FATAL_ERROR "no i16x8 instruction: the kernel is not the vector body "
    "(${simd_count} SIMD128 instructions)")
elseif(EXPECT STREQUAL "none" AND NOT simd_count EQUAL 0)
  list(REMOVE_DUPLICATES simd)
  message(FATAL_ERROR "${simd_count} SIMD128 instructions in a module for engines without it: ${simd}")
endif()
message(STATUS "${lanes16_count} i16x8 instructions, ${simd_count} SIMD128 instructions in all")
