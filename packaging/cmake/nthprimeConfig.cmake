# The CMake package of nthprime's search library, read by find_package(nthprime): it defines the
# imported target nthprime::search (the static library, its header and C++17).
include("${CMAKE_CURRENT_LIST_DIR}/nthprimeTargets.cmake")
