# SPDX-License-Identifier: MIT
# The whole suite where others build the project, one set-up a run
# (QUARN_SETUP). Each set-up copies the project's files, builds them and
# runs the suite as that builder does, and passes where the suite passes
# there, with only the skips that the set-up cannot show, each saying why,
# as listed below: another skip fails, but one for a missing tool where
# QUARN_REQUIRE_TEST_TOOLS is not 1.
#
#   path-with-space   the README's test command in a user's checkout, with
#                     the source and build folders at a path with a space
#   user-files        the README's test command in a user's checkout that
#                     holds files of its own: an editor's settings, a Debian
#                     packager's debian/ folder tracked by git (as in a
#                     packaging branch) with a script that shellcheck warns
#                     about, the user's own such script and a program built
#                     in the tree, and a new source without its license
#                     line, not yet tracked; once git tracks that source,
#                     the license check fails on it
#   absolute-folders  install folders given as absolute paths, one output a
#                     kind of file, as Nix configures a CMake package, from a
#                     read-only source that is no git checkout, the suite on;
#                     built and tested by a user who is not root (run as
#                     root, the set-up builds as the user nobody), for whom
#                     read-only holds
#   installed-libs    the README's command for a distribution, as typed, in
#                     a user's checkout: the tools built against the outside
#                     libraries installed in a prefix of their own, named by
#                     CMAKE_PREFIX_PATH in the environment; the stand-ins of
#                     a first build, with a client text of their own, put
#                     where their packages would put them; the suite run
#   debian-package    a Debian package built with debhelper's cmake build
#                     system (dh $@ --buildsystem=cmake) and its own test
#                     step, from an unpacked release with the packager's
#                     debian/ beside the project's files
#
# A skip is read from the suite's own log (Testing/Temporary/LastTest.log of
# its build folder), for every test: a check skipped inside a test that
# passes (TAP's `ok N name # skip REASON`), a whole test skipped (ctest's
# Skipped), and a script's own `skip: REASON` line.
load ../support/quarn
load ../packaging/sub_build

# Each set-up: the tools it needs, as TOOL:DEBIAN_PACKAGE, then, after a
# bar, the tests (by ctest name) whose checks it may skip: it cannot show
# them.
declare -gA setups=(
  [path-with-space]="git:git|"
  [user-files]="git:git|"
  [absolute-folders]="|install_find_package install_pkg_config install_told license_lines shell_scripts_pass_shellcheck"
  [installed-libs]="git:git|"
  [debian-package]="dpkg-buildpackage:dpkg-dev dh:debhelper|license_lines shell_scripts_pass_shellcheck")
tools() { echo "${setups[$QUARN_SETUP]%%|*}"; }
skipped_there() { echo "${setups[$QUARN_SETUP]#*|}"; }
client_text=7.1.0-installed

# The set-up's folders, below SETUP_WORK (a folder that the user nobody
# may enter): the source TREE, and BUILD, where the suite ran.
folders() {
  work=$SETUP_WORK
  case $QUARN_SETUP in
    path-with-space) tree="$work/with space/quarn_orvek" build="$tree/build/default" ;;
    user-files) tree=$work/quarn_orvek build=$tree/build/default ;;
    absolute-folders) tree=$work/source build=$work/build store=$work/store ;;
    installed-libs) tree=$work/quarn_orvek build=$tree/build libs=$work/libs/usr/lib/x86_64-linux-gnu ;;
    debian-package)
      version=$(grep -m1 -oE '^quarn_orvek [0-9][^ ]*' "$QUARN_SOURCE/NEWS" | cut -d' ' -f2)
      tree=$work/quarn-orvek-$version build=$tree/obj-x86_64-linux-gnu ;;
  esac
}

setup_file() {
  [[ -v setups[$QUARN_SETUP] ]] || return 0
  local tool
  for tool in $(tools); do
    command -v "${tool%%:*}" >/dev/null || return 0
  done
  SETUP_WORK=$(mktemp -d)
  export SETUP_WORK
  folders
  # Each builds in $build and writes what the suite printed to
  # $work/suite.log, and its status to $work/status.
  local status=0
  "build_${QUARN_SETUP//-/_}" >"$work/suite.log" 2>&1 || status=$?
  echo "$status" >"$work/status"
  # The suite's log as the suite left it, before any check runs ctest there.
  cp "$build/Testing/Temporary/LastTest.log" "$work/LastTest.log" 2>/dev/null || true
}
teardown_file() {
  [[ -z ${SETUP_WORK:-} ]] || { chmod -R u+w "$SETUP_WORK"; rm -rf "$SETUP_WORK"; }
}
setup() {
  [[ -v setups[$QUARN_SETUP] ]] || fail "unknown set-up '$QUARN_SETUP'"
  local tool
  for tool in $(tools); do
    need "${tool%%:*}" "${tool#*:}"
  done
  folders
}
only_in() { # SETUP: a check of that set-up alone
  [[ $QUARN_SETUP == "$1" ]] || skip "a check of the set-up $1"
}

build_path_with_space() {
  checkout "$QUARN_SOURCE" "$tree" && (cd "$tree" && cmake --workflow --preset default)
}
build_user_files() {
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
  (cd "$tree" && cmake --workflow --preset default)
}
# Run as root, the builder is the user nobody: root may write anything.
choose_builder() {
  if ((EUID == 0)); then
    builder=(setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$work/home")
  else
    builder=()
  fi
}
build_absolute_folders() {
  copy_source "$QUARN_SOURCE" "$tree" || return
  chmod -R a-w "$tree"
  choose_builder
  if ((EUID == 0)); then
    mkdir "$work/home" && chown 65534:65534 "$work" "$work/home" || return
  fi
  # shellcheck disable=SC2016 # expanded by the builder's shell
  "${builder[@]}" env -u CFLAGS -u CXXFLAGS -u LDFLAGS bash -c 'cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_TESTING=ON -DCMAKE_INSTALL_PREFIX="$3/out" -DCMAKE_INSTALL_BINDIR="$3/out/bin" \
    -DCMAKE_INSTALL_LIBDIR="$3/out/lib" -DCMAKE_INSTALL_INCLUDEDIR="$3/dev/include" \
    -DCMAKE_INSTALL_MANDIR="$3/man/share/man" -DCMAKE_INSTALL_DOCDIR="$3/doc/share/doc/quarn_orvek" &&
    cmake --build "$2" && ctest --test-dir "$2"' _ "$tree" "$build" "$store"
}
build_installed_libs() {
  # The client library answers a text of its own, so that the tools' line
  # shows which library they found.
  local first=$work/first
  cmake -S "$QUARN_SOURCE" -B "$first" -DBUILD_TESTING=OFF -DQUARN_BUILD_BENCHMARKS=OFF \
    -DQUARN_CLIENT_STANDIN_VERSION="$client_text" &&
    cmake --build "$first" --target quarn2_standin quarn_vadel_standin || return
  # As the libraries' packages install them: the library under its SONAME,
  # and the development link beside it.
  mkdir -p "$libs" &&
    cp "$first"/stand-ins/quarn2/libquarn2.so.2 "$first"/stand-ins/quarn_vadel/libquarn_vadel.so.1 "$libs" &&
    ln -s libquarn2.so.2 "$libs/libquarn2.so" && ln -s libquarn_vadel.so.1 "$libs/libquarn_vadel.so" &&
    checkout "$QUARN_SOURCE" "$tree" || return
  (cd "$tree" && export CMAKE_PREFIX_PATH=$work/libs/usr && bash -c "$(distribution_command)" &&
    cmake --build build && ctest --test-dir build)
}
distribution_command() { # as the README gives it
  # shellcheck source=../../.ci/readme.sh
  source "$QUARN_SOURCE/.ci/readme.sh"
  (cd "$tree" && readme_block "Building and installing" sh 4)
}
build_debian_package() {
  copy_source "$QUARN_SOURCE" "$tree" && mkdir "$tree/debian" || return
  cat >"$tree/debian/control" <<END
Source: quarn-orvek
Section: libs
Priority: optional
Maintainer: A Packager <packager@example.org>
Build-Depends: debhelper-compat (= 13), cmake, g++, libgtest-dev
Standards-Version: 4.6.2
Rules-Requires-Root: no

Package: quarn-orvek
Architecture: amd64
Depends: \${shlibs:Depends}, \${misc:Depends}
Description: version tools and the debug memory-node library
 Packaged as a Debian maintainer would.
END
  # The tools' outside libraries are not on this machine: their
  # dependencies are not looked up.
  # shellcheck disable=SC2016 # make's own $@
  printf '%s\n' '#!/usr/bin/make -f' '%:' '	dh $@ --buildsystem=cmake' '' 'override_dh_shlibdeps:' \
    '	dh_shlibdeps -Xusr/bin' >"$tree/debian/rules"
  chmod +x "$tree/debian/rules"
  printf '%s\n' "quarn-orvek ($version-1) unstable; urgency=medium" '' '  * Packaged.' '' \
    ' -- A Packager <packager@example.org>  Sun, 13 Dec 2026 00:00:00 +0000' >"$tree/debian/changelog"
  (cd "$tree" && dpkg-buildpackage -us -uc -b)
}

# Every skip in the suite's log, one a line as "TEST<tab>REASON".
skips() {
  awk '$2 == "Testing:" {test = $3}
    /^ok [0-9]+ / && match($0, / # skip( |$)/) {print test "\t" substr($0, RSTART + RLENGTH)}
    /^skip: / {print test "\t" substr($0, 7)}' "$work/LastTest.log"
}
# The tests that ctest lists as skipped.
skipped_tests() {
  sed -nE 's/^[[:space:]]+[0-9]+ - ([^ ]+) \(Skipped\)$/\1/p' "$work/suite.log"
}
listed() { [[ " $(skipped_there) " == *" $1 "* ]]; }

@test "the suite passes where this set-up builds the project" {
  local status
  status=$(<"$work/status")
  ((status == 0)) || fail "$(printf '%s\n' "the suite's status: $status; its failed tests:" \
    "$(grep -E '^[[:space:]]+[0-9]+ - [^ ]+ \((Failed|Not Run|Timeout)\)' "$work/suite.log")" \
    "its log's last lines:" "$(tail -n 60 "$work/suite.log")")"
}

@test "the suite ran there, and printed its summary" {
  run grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$work/suite.log"
  assert_success
}

@test "every check that the suite skipped there is one that the set-up cannot show, or lacks a tool" {
  [[ -e $work/LastTest.log ]] || fail "the suite left no log in $build"
  local count test why wrong=()
  # Each reason once a test, with how many checks it skipped.
  while IFS=$'\t' read -r count test why; do
    if [[ -z $why ]]; then
      wrong+=("$test: skipped without saying why")
    elif listed "$test"; then
      echo "# $test: $count skipped, as this set-up cannot show it: $why" >&3
    elif [[ ${QUARN_REQUIRE_TEST_TOOLS:-} != 1 && $why == *" is not installed (Debian: "* ]]; then
      echo "# $test: $count skipped: $why" >&3
    else
      wrong+=("$test: $why")
    fi
  done < <(skips | sort | uniq -c | sed -E 's/^ *([0-9]+) /\1\t/')
  # A whole test skipped must have said why.
  while IFS= read -r test; do
    cut -f1 <<<"$(skips)" | grep -qxF -- "$test" || wrong+=("$test: skipped without saying why")
  done < <(skipped_tests)
  ((${#wrong[@]} == 0)) || fail "$(printf '%s\n' "skipped there:" "${wrong[@]}")"
}

@test "every test whose checks the set-up cannot show skipped them there" {
  local test unskipped=()
  for test in $(skipped_there); do
    cut -f1 <<<"$(skips)" | grep -qxF -- "$test" || unskipped+=("$test")
  done
  ((${#unskipped[@]} == 0)) || fail "not skipped: ${unskipped[*]}"
}

@test "user-files: once git tracks the new source, the license check fails, naming it" {
  only_in user-files
  git -C "$tree" add memory/new_source.cpp
  run ctest --test-dir "$build" -R '^license_lines$' --output-on-failure
  assert_failure
  # The failed check's message: the lines after its `not ok`.
  run awk '/^not ok / {on = 1; next} /^(not )?ok / {on = 0} on' <<<"$output"
  assert_output --partial memory/new_source.cpp
}

@test "absolute-folders: the source is read-only for the user who builds it" {
  only_in absolute-folders
  choose_builder
  run "${builder[@]}" touch "$tree/CMakeLists.txt"
  assert_failure
}

@test "absolute-folders: nothing was installed into the absolute folders" {
  only_in absolute-folders
  [[ ! -e $store ]] || fail "installed: $(find "$store")"
}

@test "installed-libs: the README gives the distribution's command" {
  only_in installed-libs
  run distribution_command
  assert_output --partial QUARN_USE_INSTALLED_LIBS=ON
}

@test "installed-libs: the tools built there print the installed client library's text" {
  only_in installed-libs
  run "$build/version/quarn2_version"
  assert_output "QUARN-client-$client_text"
}

@test "debian-package: the package holds the library" {
  only_in debian-package
  run bash -c 'dpkg-deb -c "$1"/quarn-orvek_*.deb' _ "$work"
  assert_output --regexp 'usr/lib/x86_64-linux-gnu/liborvek_memory_debug\.so\.0( |$)'
}
