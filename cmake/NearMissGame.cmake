# The game's own subsystems: one library per folder, built from every source in it, so that several
# people can add files to a folder at once.

# nearmiss_game_library(<name> DEPENDS ...): nearmiss_<name> from src/<folder>/*.cpp.
function(nearmiss_game_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()  # a folder that has no code yet
  endif()
  nearmiss_library(NAME ${name} SOURCES ${sources} DEPENDS nearmiss::foundation ${ARG_DEPENDS})
endfunction()

# nearmiss_game_tests(<name> [TIMEOUT s] [DEPENDS ...]): nearmiss_<name>_tests from tests/<folder>/*.cpp.
function(nearmiss_game_tests name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources OR NOT TARGET nearmiss_${name})
    return()
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  nearmiss_test(NAME nearmiss_${name}_tests SOURCES ${sources} DEPENDS nearmiss::${name} ${ARG_DEPENDS}
                TIMEOUT ${ARG_TIMEOUT})
endfunction()
