# SPDX-License-Identifier: MIT
# Tests and benchmarks are switches of their own. Left at their defaults
# where GoogleTest and Google Benchmark are absent, the deliverables still
# configure, build and install, and configuring says in one line what it
# leaves out and which package brings it; asked for explicitly, a missing
# framework stops the configuration with that reason. Left at its default,
# a switch follows what is installed at every configure: a framework
# installed since the last one turns its part on, saying so, while a value
# that the user gave stays as given. The tests need no Google Benchmark.
load ../support/quarn
load sub_build

work=$BATS_FILE_TMPDIR
no_gtest=-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
no_benchmark=-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
# The framework installed after a first configure: the same build folder,
# configured again, finds it.
with_gtest=-DCMAKE_DISABLE_FIND_PACKAGE_GTest=OFF

configure() { # NAME CMAKE_ARGUMENTS...: in $work/NAME, its log NAME.log, its status NAME.status
  local dir=$work/$1 status=0
  shift
  cmake -S "$QUARN_SOURCE" -B "$dir" -DCMAKE_C_COMPILER="$QUARN_C_COMPILER" \
    -DCMAKE_CXX_COMPILER="$QUARN_CXX_COMPILER" "$@" >"$dir.log" 2>&1 || status=$?
  echo "$status" >"$dir.status"
}
setup_file() {
  command -v "$QUARN_C_COMPILER" >/dev/null || return 0
  # Two lanes at a time, a build folder in one lane alone: configuring is
  # one process for much of its time.
  {
    configure none $no_gtest $no_benchmark
    configure tests $no_gtest -DBUILD_TESTING=ON
    configure bench $no_benchmark -DQUARN_BUILD_BENCHMARKS=ON
    configure tests-only $no_benchmark -DBUILD_TESTING=ON
  } &
  {
    configure_again later $no_gtest -- $with_gtest
    configure_again off $no_gtest -DBUILD_TESTING=OFF -- $with_gtest
  } &
  wait
}
configure_again() { # NAME FIRST_ARGUMENTS... -- ARGUMENTS...: the first configure as NAME-first
  local name=$1 first=()
  shift
  while [[ $1 != -- ]]; do
    first+=("$1")
    shift
  done
  shift
  configure "$name" "${first[@]}"
  cp "$work/$name.log" "$work/$name-first.log"
  cp "$work/$name.status" "$work/$name-first.status"
  configure "$name" "$@"
}
setup() { need_compiler "$QUARN_C_COMPILER"; }

configured() { # NAME: configuring succeeded, or its log is shown
  [[ $(<"$work/$1.status") == 0 ]] || fail "configuring $1 failed: $(cat "$work/$1.log")"
}
says_in_one_line() { # NAME LINE: configuring printed LINE, once, as a line of its own
  run grep -xF -- "-- $2" "$work/$1.log"
  [[ -n $output ]] || fail "configuring $1 printed no line '-- $2': $(cat "$work/$1.log")"
  assert_output "-- $2"
}
stops_saying() { # NAME ERROR: configuring stopped, with ERROR
  [[ $(<"$work/$1.status") != 0 ]] || fail "configuring $1 did not stop: $(cat "$work/$1.log")"
  cmake_error "$work/$1.log" "$2" || fail "configuring $1 stopped without the error '$2': $(cat "$work/$1.log")"
}
registers_tests() { grep -q install_files <(ctest --test-dir "$work/$1" -N); }

@test "without either framework, the defaults configure" {
  configured none
}

@test "without GoogleTest, configuring says in one line that the tests are left out and which package brings it" {
  says_in_one_line none "Tests left out: GoogleTest not found (Debian package libgtest-dev)."
}

@test "without Google Benchmark, configuring says in one line that the benchmarks are left out and which package brings it" {
  says_in_one_line none "Benchmarks left out: Google Benchmark not found (Debian package libbenchmark-dev)."
}

@test "without either framework, the deliverables build and install" {
  configured none
  run bash -c 'cmake --build "$1" && cmake --install "$1" --prefix "$1-prefix"' _ "$work/none"
  assert_success
}

@test "asked for tests without GoogleTest, configuring stops, saying why" {
  stops_saying tests "BUILD_TESTING is ON but GoogleTest was not found (Debian package libgtest-dev)"
}

@test "asked for benchmarks without Google Benchmark, configuring stops, saying why" {
  stops_saying bench "QUARN_BUILD_BENCHMARKS is ON but Google Benchmark was not found (Debian package libbenchmark-dev)"
}

@test "asked for tests without Google Benchmark, the tests configure and are registered" {
  configured tests-only
  registers_tests tests-only || fail "no test registered: $(ctest --test-dir "$work/tests-only" -N)"
}

@test "left at the default, GoogleTest found at a later configure turns the tests on" {
  configured later-first
  configured later
  registers_tests later || fail "no test registered: $(ctest --test-dir "$work/later" -N)"
}

@test "left at the default, GoogleTest found at a later configure says in one line that the tests are turned on" {
  grep -qxF -- "-- Tests left out: GoogleTest not found (Debian package libgtest-dev)." "$work/later-first.log" ||
    fail "the first configure found GoogleTest: $(cat "$work/later-first.log")"
  says_in_one_line later "Tests turned on: GoogleTest found since the last configure."
}

@test "given as -DBUILD_TESTING=OFF, the tests stay off when GoogleTest is found at a later configure" {
  configured off-first
  configured off
  ! registers_tests off || fail "tests registered: $(ctest --test-dir "$work/off" -N)"
}
