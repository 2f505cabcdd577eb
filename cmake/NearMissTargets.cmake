# Helpers shared by every subsystem's CMakeLists.

function(nearmiss_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror
    # GCC 12 reports impossible overlaps in std::string concatenation at -O3 (GCC bug 105329).
    $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
endfunction()

# nearmiss_separate_sources(<source>...): sources that keep file-local helpers under names another source of
# the same target also uses; unity builds compile them on their own.
function(nearmiss_separate_sources)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# nearmiss_library(NAME <name> SOURCES ... [DEPENDS ...] [PRIVATE_DEPENDS ...])
# Defines nearmiss_<name> with the alias nearmiss::<name>; headers are included as "platform/core/x.h" etc.
function(nearmiss_library)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  add_library(nearmiss_${ARG_NAME} STATIC ${ARG_SOURCES})
  add_library(nearmiss::${ARG_NAME} ALIAS nearmiss_${ARG_NAME})
  target_include_directories(nearmiss_${ARG_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(nearmiss_${ARG_NAME} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
  nearmiss_warnings(nearmiss_${ARG_NAME})
endfunction()

include(GoogleTest)

# nearmiss_test(NAME <binary> SOURCES ... DEPENDS ... [TIMEOUT seconds] [LABELS ...])
# One GoogleTest binary per subsystem; each of its cases is a ctest test of its own (listed when ctest
# runs, not at build time), so that `ctest -j` spreads the cases of a slow binary over every core.
# TIMEOUT bounds each case.
function(nearmiss_test)
  cmake_parse_arguments(ARG "" "NAME;TIMEOUT" "SOURCES;DEPENDS;LABELS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_include_directories(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${ARG_NAME} PRIVATE NEARMISS_CONTENT_DIR="${NEARMISS_CONTENT_DIR}")
  nearmiss_warnings(${ARG_NAME})
  gtest_discover_tests(${ARG_NAME}
    EXTRA_ARGS --gtest_brief=1
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS "${ARG_LABELS}")
endfunction()

# nearmiss_bench(NAME <binary> SOURCES ... DEPENDS ...)
function(nearmiss_bench)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPENDS} benchmark::benchmark)
  target_compile_definitions(${ARG_NAME} PRIVATE NEARMISS_CONTENT_DIR="${NEARMISS_CONTENT_DIR}")
  nearmiss_warnings(${ARG_NAME})
endfunction()

# nearmiss_fuzz(NAME <nearmiss_fuzz_x> SOURCES ... DEPENDS ...): a libFuzzer target; its seed and
# regression corpus lives in the folder's corpus/ and scripts/fuzz.sh runs it for a bounded time.
function(nearmiss_fuzz)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPENDS})
  target_link_options(${ARG_NAME} PRIVATE -fsanitize=fuzzer)
  nearmiss_warnings(${ARG_NAME})
endfunction()
