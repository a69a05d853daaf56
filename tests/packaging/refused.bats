# SPDX-License-Identifier: MIT
# What the build cannot honour stops the configuration with one sentence
# saying why, before anything is built: a platform other than Linux on
# x86-64 with the GNU C library, and a vadel version text that could break
# out of its quotes.
load ../support/quarn
load sub_build

# A C library that is not glibc: its <features.h> defines no __GLIBC__.
other_libc=$BATS_FILE_TMPDIR/other-libc
supported="quarn_orvek supports only Linux on x86-64 with the GNU C library; this build is for"
# CASE|THE ERROR THAT CONFIGURING STOPS WITH|CMAKE ARGUMENTS, one a field
refusals=(
  "FreeBSD|$supported FreeBSD on x86_64.|-DCMAKE_SYSTEM_NAME=FreeBSD|-DCMAKE_SYSTEM_PROCESSOR=x86_64"
  "aarch64|$supported Linux on aarch64.|-DCMAKE_SYSTEM_NAME=Linux|-DCMAKE_SYSTEM_PROCESSOR=aarch64"
  "another C library|$supported Linux on x86_64 without the GNU C library, or not for x86-64.|-DCMAKE_C_FLAGS=-I$other_libc"
  "a vadel version with a quote|QUARN_VADEL_VERSION='1.0\"; x' is not a version text|-DQUARN_VADEL_VERSION=1.0\"; x"
)

setup_file() {
  mkdir "$other_libc"
  echo '/* another C library */' >"$other_libc/features.h"
  command -v "$QUARN_C_COMPILER" >/dev/null || return 0
  # Two at a time: configuring is one process for most of its time.
  local row
  for row in "${!refusals[@]}"; do
    configure_row "$row" &
    ((row % 2 == 0)) || wait
  done
  wait
}
configure_row() { # ROW: the table's row configured, its log in refusal-ROW.log, its status in .status
  local fields dir=$BATS_FILE_TMPDIR/refusal-$1 status=0
  IFS='|' read -ra fields <<<"${refusals[$1]}"
  cmake -S "$QUARN_SOURCE" -B "$dir" -DCMAKE_C_COMPILER="$QUARN_C_COMPILER" -DCMAKE_CXX_COMPILER="$QUARN_CXX_COMPILER" \
    -DBUILD_TESTING=OFF -DQUARN_BUILD_BENCHMARKS=OFF "${fields[@]:2}" >"$dir.log" 2>&1 || status=$?
  echo "$status" >"$dir.status"
}
setup() { need_compiler "$QUARN_C_COMPILER"; }

refused() { # CASE: configuring as the row CASE says stopped with its error
  local row fields log
  for row in "${!refusals[@]}"; do
    [[ ${refusals[$row]} == "$1|"* ]] || continue
    IFS='|' read -ra fields <<<"${refusals[$row]}"
    log=$BATS_FILE_TMPDIR/refusal-$row.log
    [[ $(<"${log%.log}.status") != 0 ]] || fail "$1: configuring did not stop: $(cat "$log")"
    cmake_error "$log" "${fields[1]}" || fail "$1: configuring stopped without the error '${fields[1]}': $(cat "$log")"
    return
  done
  fail "no refusal '$1' in the table"
}

@test "configuring for FreeBSD stops, saying what the build supports" {
  refused FreeBSD
}

@test "configuring for aarch64 stops, saying what the build supports" {
  refused aarch64
}

@test "configuring with another C library stops, saying what the build supports" {
  refused "another C library"
}

@test "a vadel version text that could break out of its quotes stops configuring, saying so" {
  refused "a vadel version with a quote"
}
