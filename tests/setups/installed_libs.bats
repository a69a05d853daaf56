# SPDX-License-Identifier: MIT
# The README's command for a distribution, as typed, in a user's checkout:
# the tools built against the outside libraries installed in a prefix of
# their own, named by CMAKE_PREFIX_PATH in the environment; the stand-ins
# of a first build, with a client text of their own, put where their
# packages would put them; the suite run.
load ../support/quarn
load setup

# The tests whose checks this set-up may skip: it cannot show them.
may_skip=()

tree=$SETUP_WORK/quarn_orvek build=$SETUP_WORK/quarn_orvek/build
libs=$SETUP_WORK/libs/usr/lib/x86_64-linux-gnu
# The client library answers a text of its own, so that the tools' line
# shows which library they found.
client_text=7.1.0-installed

setup() {
  need git git
  need python3 python3
  suite_run build
}
build() {
  local first=$SETUP_WORK/first
  cmake -S "$QUARN_SOURCE" -B "$first" -DBUILD_TESTING=OFF -DQUARN_BUILD_BENCHMARKS=OFF \
    -DQUARN_CLIENT_STANDIN_VERSION="$client_text" &&
    cmake --build "$first" --target quarn2_standin quarn_vadel_standin || return
  # As the libraries' packages install them: the library under its SONAME,
  # and the development link beside it.
  mkdir -p "$libs" &&
    cp "$first"/stand-ins/quarn2/libquarn2.so.2 "$first"/stand-ins/quarn_vadel/libquarn_vadel.so.1 "$libs" &&
    ln -s libquarn2.so.2 "$libs/libquarn2.so" && ln -s libquarn_vadel.so.1 "$libs/libquarn_vadel.so" &&
    checkout "$QUARN_SOURCE" "$tree" || return
  (cd "$tree" && export CMAKE_PREFIX_PATH=$SETUP_WORK/libs/usr && bash -c "$(distribution_command)" &&
    cmake --build build && ctest --test-dir build "${JUNIT_OPTIONS[@]}")
}
distribution_command() { # as the README gives it
  # shellcheck source=../../.ci/readme.sh
  source "$QUARN_SOURCE/.ci/readme.sh"
  (cd "$tree" && readme_block "Building and installing" sh 4)
}

@test "the suite passes where this set-up builds the project" {
  suite_passes
}

@test "the suite ran there, and printed its summary" {
  suite_summarised
}

@test "every check that the suite skipped there is one that the set-up cannot show, or lacks a tool" {
  skips_expected "${may_skip[@]}"
}

@test "every test whose checks the set-up cannot show skipped them there" {
  listed_skipped "${may_skip[@]}"
}

@test "the README gives the distribution's command" {
  run distribution_command
  assert_output --partial QUARN_USE_INSTALLED_LIBS=ON
}

@test "the tools built there print the installed client library's text" {
  run "$build/version/quarn2_version"
  assert_output "QUARN-client-$client_text"
}
