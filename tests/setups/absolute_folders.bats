# SPDX-License-Identifier: MIT
# Install folders given as absolute paths, one output a kind of file, as
# Nix configures a CMake package, from a read-only source that is no git
# checkout, the suite on; built and tested by a user who is not root (run
# as root, the set-up builds as the user nobody), for whom read-only holds.
load ../support/quarn
load setup

# The tests whose checks this set-up may skip: it cannot show them. An
# absolute install folder installs outside any prefix that a test gives,
# and an unpacked source has no list of the project's files.
may_skip=(install_find_package install_pkg_config install_told license_lines shell_scripts_pass_shellcheck)

tree=$SETUP_WORK/source build=$SETUP_WORK/build store=$SETUP_WORK/store

setup() {
  need python3 python3
  suite_run build
}
# Run as root, the builder is the user nobody: root may write anything.
choose_builder() {
  if ((EUID == 0)); then
    builder=(setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$SETUP_WORK/home")
  else
    builder=()
  fi
}
build() {
  copy_source "$QUARN_SOURCE" "$tree" || return
  chmod -R a-w "$tree"
  choose_builder
  if ((EUID == 0)); then
    mkdir "$SETUP_WORK/home" && chown 65534:65534 "$SETUP_WORK" "$SETUP_WORK/home" || return
  fi
  # shellcheck disable=SC2016 # expanded by the builder's shell
  "${builder[@]}" env -u CFLAGS -u CXXFLAGS -u LDFLAGS bash -c 'cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_TESTING=ON -DCMAKE_INSTALL_PREFIX="$3/out" -DCMAKE_INSTALL_BINDIR="$3/out/bin" \
    -DCMAKE_INSTALL_LIBDIR="$3/out/lib" -DCMAKE_INSTALL_INCLUDEDIR="$3/dev/include" \
    -DCMAKE_INSTALL_MANDIR="$3/man/share/man" -DCMAKE_INSTALL_DOCDIR="$3/doc/share/doc/quarn_orvek" &&
    cmake --build "$2" && ctest --test-dir "$2" "${@:4}"' _ "$tree" "$build" "$store" "${JUNIT_OPTIONS[@]}"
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

@test "the source is read-only for the user who builds it" {
  choose_builder
  run "${builder[@]}" touch "$tree/CMakeLists.txt"
  assert_failure
}

@test "nothing was installed into the absolute folders" {
  [[ ! -e $store ]] || fail "installed: $(find "$store")"
}
