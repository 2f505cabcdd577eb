# Run at every build (cmake -P): writes OUT from IN with NEARMISS_BUILD_ID set to the source tree's
# commit (with -dirty when it has uncommitted changes), or "unknown" outside a git checkout. The file is
# rewritten only when the id changed, so an unchanged tree rebuilds nothing.
execute_process(COMMAND git -C "${SOURCE_DIR}" describe --always --dirty --abbrev=12
                OUTPUT_VARIABLE NEARMISS_BUILD_ID OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE status ERROR_QUIET)
if(NOT status EQUAL 0 OR NEARMISS_BUILD_ID STREQUAL "")
  set(NEARMISS_BUILD_ID unknown)
endif()
configure_file("${IN}" "${OUT}" @ONLY)
