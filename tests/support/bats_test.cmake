# SPDX-License-Identifier: MIT
# How a .bats file becomes a ctest test, for the suite (tests/CMakeLists.txt)
# and for the harness's own fixtures (support/fixtures), which are
# registered alike so that what ctest makes of them is what it makes of
# every test:
#
#   quarn_bats_test(NAME FILE TIER [INSTALLED] [LABELS kind...] [ENV NAME=VALUE...])
#
# runs FILE (relative to the calling folder) through support/run_bats.sh,
# with the facts of the build (the caller's `bats_environment`) and ENV in
# its environment. TIER is what it costs: quick (seconds, from the build
# alone), installed (needs the installed_for_tests fixture, and says so
# with INSTALLED) or rebuilds (builds the project again). A test whose
# every check skipped answers 77: ctest lists it as skipped.
include_guard(GLOBAL)
set(run_bats ${CMAKE_CURRENT_LIST_DIR}/run_bats.sh)
function(quarn_bats_test name file tier)
  cmake_parse_arguments(PARSE_ARGV 3 arg "INSTALLED" "" "LABELS;ENV")
  add_test(NAME ${name}
    COMMAND ${run_bats} ${name} ${CMAKE_CURRENT_SOURCE_DIR}/${file} ${bats_environment} ${arg_ENV})
  set_tests_properties(${name} PROPERTIES LABELS "${tier};${arg_LABELS}" SKIP_RETURN_CODE 77)
  # The rebuilds start first, beside the rest: last, they would leave the
  # other processors idle at the end of a run.
  if(tier STREQUAL "rebuilds")
    set_tests_properties(${name} PROPERTIES COST 10)
  endif()
  if(arg_INSTALLED)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED installed_for_tests)
  endif()
endfunction()
