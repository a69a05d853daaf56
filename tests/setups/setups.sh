#!/bin/bash
# SPDX-License-Identifier: MIT
# The whole suite where others build the project. Each set-up copies the
# project's files, builds them and runs the suite as that builder does, and
# passes where the suite passes there, with only the tests skipped that the
# set-up cannot show, each saying why, as listed below: another skip fails,
# but one for a missing tool where QUARN_REQUIRE_TEST_TOOLS is not 1.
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
#   setups.sh SETUP SOURCE
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../packaging/sub_build.sh
source "$here/../packaging/sub_build.sh"
setup=$1 source=$2
declare -A skipped_there=(
  [path-with-space]=""
  [user-files]=""
  [absolute-folders]="install_find_package install_pkg_config install_told license_lines shell_scripts_pass_shellcheck"
  [debian-package]="license_lines shell_scripts_pass_shellcheck"
  [installed-libs]="")
[[ -v skipped_there[$setup] ]] || { echo "unknown set-up $setup"; exit 2; }
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT

# Each builds in BUILD and writes what the suite printed to $work/suite.log.
case $setup in
  path-with-space)
    need git git
    tree="$work/with space/quarn_orvek" build="$tree/build/default"
    checkout "$source" "$tree" || exit 1
    (cd "$tree" && cmake --workflow --preset default) >"$work/suite.log" 2>&1
    status=$? ;;
  user-files)
    need git git
    tree=$work/quarn_orvek build=$tree/build/default
    checkout "$source" "$tree" || exit 1
    mkdir -p "$tree/.vscode" "$tree/debian/tests" "$tree/mine"
    echo '{"cmake.buildDirectory": "${workspaceFolder}/build/mine"}' >"$tree/.vscode/settings.json"
    printf '%s\n' 'Source: quarn-orvek' 'Maintainer: A Packager <packager@example.org>' >"$tree/debian/control"
    for script in debian/tests/smoke.sh mine/run.sh; do
      printf '%s\n' '#!/bin/sh' 'set -e' 'if [ $1 = run ]; then true; fi' >"$tree/$script"
    done
    git -C "$tree" add debian
    cp /bin/true "$tree/docs/a.out"
    printf '%s\n' 'int new_source(void) { return 0; }' >"$tree/memory/new_source.cpp"
    (cd "$tree" && cmake --workflow --preset default) >"$work/suite.log" 2>&1
    status=$?
    git -C "$tree" add memory/new_source.cpp
    expect "once git tracks the new source, the license check fails, naming it" \
      grep -q 'missing: memory/new_source.cpp' <<<"$(ctest --test-dir "$build" -R '^license_lines$' --output-on-failure)" ;;
  absolute-folders)
    tree=$work/source build=$work/build store=$work/store
    copy_source "$source" "$tree" || exit 1
    chmod -R a-w "$tree"
    # Root may write anything: the builder is a user who is not root.
    builder=()
    if ((EUID == 0)); then
      mkdir "$work/home" && chown 65534:65534 "$work" "$work/home" || exit 1
      builder=(setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$work/home")
    fi
    expect "the source is read-only for the user who builds it" \
      bash -c '! "${@:2}" touch "$1/CMakeLists.txt" 2>/dev/null' _ "$tree" "${builder[@]}"
    "${builder[@]}" env -u CFLAGS -u CXXFLAGS -u LDFLAGS bash -c 'cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release \
      -DBUILD_TESTING=ON -DCMAKE_INSTALL_PREFIX="$3/out" -DCMAKE_INSTALL_BINDIR="$3/out/bin" \
      -DCMAKE_INSTALL_LIBDIR="$3/out/lib" -DCMAKE_INSTALL_INCLUDEDIR="$3/dev/include" \
      -DCMAKE_INSTALL_MANDIR="$3/man/share/man" -DCMAKE_INSTALL_DOCDIR="$3/doc/share/doc/quarn_orvek" &&
      cmake --build "$2" && ctest --test-dir "$2"' _ "$tree" "$build" "$store" >"$work/suite.log" 2>&1
    status=$?
    expect "nothing was installed into the absolute folders" test ! -e "$store" ;;
  installed-libs)
    need git git
    # The client library answers a text of its own, so that the tools' line
    # shows which library they found.
    client_text=7.1.0-installed first=$work/first libs=$work/libs/usr/lib/x86_64-linux-gnu
    { cmake -S "$source" -B "$first" -DBUILD_TESTING=OFF -DQUARN_BUILD_BENCHMARKS=OFF \
        -DQUARN_CLIENT_STANDIN_VERSION="$client_text" &&
        cmake --build "$first" --target quarn2_standin quarn_vadel_standin; } >"$work/first.log" 2>&1 ||
      { cat "$work/first.log"; exit 1; }
    # As the libraries' packages install them: the library under its SONAME,
    # and the development link beside it.
    mkdir -p "$libs" && cp "$first"/stand-ins/quarn2/libquarn2.so.2 "$first"/stand-ins/quarn_vadel/libquarn_vadel.so.1 "$libs" &&
      ln -s libquarn2.so.2 "$libs/libquarn2.so" && ln -s libquarn_vadel.so.1 "$libs/libquarn_vadel.so" || exit 1
    tree=$work/quarn_orvek build=$tree/build
    checkout "$source" "$tree" || exit 1
    # shellcheck source=../../.ci/readme.sh
    source "$here/../../.ci/readme.sh"
    command=$(cd "$tree" && readme_block "Building and installing" sh 4)
    expect "the README gives the distribution's command: $command" grep -q QUARN_USE_INSTALLED_LIBS=ON <<<"$command"
    (cd "$tree" && export CMAKE_PREFIX_PATH=$work/libs/usr && bash -c "$command" &&
      cmake --build build && ctest --test-dir build) >"$work/suite.log" 2>&1
    status=$?
    line=$("$build/version/quarn2_version")
    expect "the tools built there print the installed client library's text (got '$line')" \
      test "$line" = "QUARN-client-$client_text" ;;
  debian-package)
    need dpkg-buildpackage dpkg-dev
    need dh debhelper
    version=$(grep -m1 -oE '^quarn_orvek [0-9][^ ]*' "$source/NEWS" | cut -d' ' -f2)
    tree=$work/quarn-orvek-$version build=$tree/obj-x86_64-linux-gnu
    copy_source "$source" "$tree" || exit 1
    mkdir "$tree/debian"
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
    printf '%s\n' '#!/usr/bin/make -f' '%:' '	dh $@ --buildsystem=cmake' '' 'override_dh_shlibdeps:' \
      '	dh_shlibdeps -Xusr/bin' >"$tree/debian/rules"
    chmod +x "$tree/debian/rules"
    printf '%s\n' "quarn-orvek ($version-1) unstable; urgency=medium" '' '  * Packaged.' '' \
      ' -- A Packager <packager@example.org>  Sun, 13 Dec 2026 00:00:00 +0000' >"$tree/debian/changelog"
    (cd "$tree" && dpkg-buildpackage -us -uc -b) >"$work/suite.log" 2>&1
    status=$?
    expect "the package holds the library" \
      grep -Eq 'usr/lib/x86_64-linux-gnu/liborvek_memory_debug\.so\.0( |$)' <<<"$(dpkg-deb -c "$work"/quarn-orvek_*.deb)" ;;
esac
expect "$setup: the suite passes (status $status)" test "$status" = 0

# What the suite printed: its summary, and the tests that did not run. Its
# log says why each was skipped.
summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$work/suite.log" | tail -n 1)
expect "$setup: the suite ran: $summary" test -n "$summary"
grep -E '^[[:space:]]+[0-9]+ - [^ ]+ \(Failed\)$' "$work/suite.log"
mapfile -t skipped < <(sed -nE 's/^[[:space:]]+[0-9]+ - ([^ ]+) \(Skipped\)$/\1/p' "$work/suite.log")
reason() {
  awk -v test="$1" '$2 == "Testing:" {on = ($3 == test)} on && /^skip: / {print; exit}' \
    "$build/Testing/Temporary/LastTest.log"
}
for test in "${skipped[@]}"; do
  why=$(reason "$test")
  if [[ " ${skipped_there[$setup]} " == *" $test "* ]]; then
    pass "$test skipped, as this set-up cannot show it: ${why#skip: }"
  elif [[ ${QUARN_REQUIRE_TEST_TOOLS:-} != 1 && $why == *" is not installed (Debian: "* ]]; then
    echo "note: $test skipped: ${why#skip: }"
  else
    fail "$test skipped: ${why#skip: }"
  fi
done
for test in ${skipped_there[$setup]}; do
  expect "$test skipped here" grep -qxF -- "$test" <(printf '%s\n' "${skipped[@]}")
done
[[ $(failures_so_far) == 0 ]] || tail -n 60 "$work/suite.log"
finish "the suite, $setup"
