# SPDX-License-Identifier: MIT
# The README's test command in a user's checkout that holds files of its
# own: an editor's settings, a Debian packager's debian/ folder tracked by
# git (as in a packaging branch) with a script that shellcheck warns about,
# the user's own such script and a program built in the tree, and a new
# source without its license line, not yet tracked; once git tracks that
# source, the license check fails on it. The user's files are written here,
# not kept in the project: they are faulty on purpose, and the project's
# own checks would read them.
load ../support/quarn
load setup

# The tests whose checks this set-up may skip: it cannot show them.
may_skip=()

tree=$SETUP_WORK/quarn_orvek build=$SETUP_WORK/quarn_orvek/build/default

setup() {
  need git git
  need python3 python3
  suite_run build
}
build() {
  checkout "$QUARN_SOURCE" "$tree" || return
  mkdir -p "$tree/.vscode" "$tree/debian/tests" "$tree/mine"
  # shellcheck disable=SC2016 # the editor's own variable
  echo '{"cmake.buildDirectory": "${workspaceFolder}/build/mine"}' >"$tree/.vscode/settings.json"
  printf '%s\n' 'Source: quarn-orvek' 'Maintainer: A Packager <packager@example.org>' >"$tree/debian/control"
  local script
  for script in debian/tests/smoke.sh mine/run.sh; do
    # shellcheck disable=SC2016 # the script's own, unquoted $1
    printf '%s\n' '#!/bin/sh' 'set -e' 'if [ $1 = run ]; then true; fi' >"$tree/$script"
  done
  git -C "$tree" add debian
  cp /bin/true "$tree/docs/a.out"
  printf '%s\n' 'int new_source(void) { return 0; }' >"$tree/memory/new_source.cpp"
  readme_test_command "$tree"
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

@test "once git tracks the new source, the license check fails, naming it" {
  git -C "$tree" add memory/new_source.cpp
  run ctest --test-dir "$build" -R '^license_lines$' --output-on-failure
  assert_failure
  # The failed check's message: the lines after its `not ok`.
  run awk '/^not ok / {on = 1; next} /^(not )?ok / {on = 0} on' <<<"$output"
  assert_output --partial memory/new_source.cpp
}
