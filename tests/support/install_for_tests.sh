#!/bin/bash
# SPDX-License-Identifier: MIT
# The installed_for_tests fixture: installs the build under test once, as
# users get it, for every test that uses it. The install is staged below
# ROOT (DESTDIR) at the prefix /, so that every file lands below ROOT and
# nowhere else, whether its folder is given relative or absolute: the
# library is in ROOT/LIBDIR either way.
#   install_for_tests.sh BUILD_DIR CONFIG ROOT
set -uo pipefail
build=$1 config=$2 root=$3
rm -rf "$root"
DESTDIR=$root cmake --install "$build" --config "$config" --prefix /
