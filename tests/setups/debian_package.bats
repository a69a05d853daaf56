# SPDX-License-Identifier: MIT
# A Debian package built with debhelper's cmake build system
# (dh $@ --buildsystem=cmake) and its own test step, from an unpacked
# release with the packager's debian/ (debian-package/debian) beside the
# project's files.
load ../support/quarn
load setup

# The tests whose checks this set-up may skip: it cannot show them. An
# unpacked release has no list of the project's files.
may_skip=(license_lines shell_scripts_pass_shellcheck)

version=$(grep -m1 -oE '^quarn_orvek [0-9][^ ]*' "$QUARN_SOURCE/NEWS" | cut -d' ' -f2)
tree=$SETUP_WORK/quarn-orvek-$version build=$SETUP_WORK/quarn-orvek-$version/obj-x86_64-linux-gnu
# Where the packager's rules have ctest write its report.
# shellcheck disable=SC2034 # read by setup.bash
JUNIT=$build/junit.xml

setup() {
  need dpkg-buildpackage dpkg-dev
  need dh debhelper
  need python3 python3
  suite_run build
}
build() {
  copy_source "$QUARN_SOURCE" "$tree" &&
    cp -R "$BATS_TEST_DIRNAME/debian-package/debian" "$tree/" && chmod -R u+w "$tree/debian" &&
    (cd "$tree" && dpkg-buildpackage -us -uc -b)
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

@test "the package holds the library" {
  run bash -c 'dpkg-deb -c "$1"/quarn-orvek_*.deb' _ "$SETUP_WORK"
  assert_output --regexp 'usr/lib/x86_64-linux-gnu/liborvek_memory_debug\.so\.0( |$)'
}
