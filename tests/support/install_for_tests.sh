#!/bin/bash
# SPDX-License-Identifier: MIT
# The installed_for_tests fixture: installs the build under test once, into
# a folder of the build tree, for every test that uses it as users get it.
#   install_for_tests.sh BUILD_DIR CONFIG PREFIX [ABSOLUTE_FOLDER...]
# ABSOLUTE_FOLDER names an install folder that the build gives as an
# absolute path: that build would install outside PREFIX, into the system,
# so it is refused.
set -uo pipefail
build=$1 config=$2 prefix=$3
shift 3
if (($#)); then
  echo "FAIL: this build installs into absolute folders ($*), outside any test's prefix."
  echo "The tests of the installed build need relative install folders; the test"
  echo "absolute_install_folders builds and installs with absolute ones itself."
  exit 1
fi
rm -rf "$prefix"
cmake --install "$build" --config "$config" --prefix "$prefix"
