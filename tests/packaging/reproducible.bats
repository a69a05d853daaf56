# SPDX-License-Identifier: MIT
# The same source, built at two paths of different lengths in the default
# build type and installed unstripped, gives byte-identical files, the build
# folder of one lying inside its source tree and that of the other outside
# it: a path of either kind that a file kept would differ. The compilers
# are QUARN_REBUILD_CC and QUARN_REBUILD_CXX.
load ../support/quarn
load sub_build

work=$BATS_FILE_TMPDIR
# SOURCE_COPY:BUILD_FOLDER, the first the reference, with its build folder
# inside the tree; the other a copy at a path of another length, built
# outside it. Every source and build folder lies below $work.
builds=(a/src:a/src/build a-folder-of-another-length/quarn_orvek-0.1.0:a-build-folder-outside-the-tree)
reference=$work/a/src/build/root

setup_file() {
  command -v "$QUARN_REBUILD_CC" >/dev/null || return 0
  copy_source "$QUARN_SOURCE" "$work/a/src"
  copy_source "$QUARN_SOURCE" "$work/a-folder-of-another-length/quarn_orvek-0.1.0"
  # Both at once: configuring is one process for much of a build.
  plain_build "${builds[0]}" &
  plain_build "${builds[1]}" &
  wait
}
plain_build() { # SOURCE_COPY:BUILD_FOLDER, built and installed; a failure is shown by setup
  local copy=$work/${1%%:*} build=$work/${1#*:}
  sub_build "$QUARN_REBUILD_CC" "$QUARN_REBUILD_CXX" "$copy" "$build" >/dev/null &&
    DESTDIR=$build/root cmake --install "$build" --prefix /usr/local >>"$build.log" 2>&1 ||
    echo "${1%%:*} built in ${1#*:}: $(cat "$build.log")" >>"$work/failed"
}
setup() {
  need_compiler "$QUARN_REBUILD_CC"
  [[ ! -e $work/failed ]] || fail "a plain build failed: $(cat "$work/failed")"
}

@test "built at another path, in a folder outside the tree, the same source installs the same files" {
  local pair
  for pair in "${builds[@]:1}"; do
    run diff <(cd "$reference" && find . | sort) <(cd "$work/${pair#*:}/root" && find . | sort)
    assert_equal "${pair%%:*} built in ${pair#*:}: $output" "${pair%%:*} built in ${pair#*:}: "
  done
}

@test "built at another path, in a folder outside the tree, the same source installs every file byte for byte the same" {
  local pair
  for pair in "${builds[@]:1}"; do
    run diff -r --no-dereference "$reference" "$work/${pair#*:}/root"
    assert_equal "${pair%%:*} built in ${pair#*:}: $output" "${pair%%:*} built in ${pair#*:}: "
  done
}

@test "the library is installed unstripped, its debug info kept" {
  run readelf -SW "$reference/usr/local/lib/liborvek_memory_debug.so.0"
  assert_output --partial '.debug_info'
}

@test "no installed file holds a path of its source or build folder" {
  local pair roots=()
  for pair in "${builds[@]}"; do
    roots+=("$work/${pair#*:}/root")
  done
  run grep -rl -e "$work" "${roots[@]}"
  assert_equal "$status: $output" "1: "
}

@test "a plain build's quarn_vadel_version prints the documented vadel version, quarn-vadel--1.24.3" {
  LD_LIBRARY_PATH=$work/a/src/build/stand-ins/quarn_vadel run "$reference/usr/local/bin/quarn_vadel_version"
  assert_output "quarn-vadel--1.24.3"
}
