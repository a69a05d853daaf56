# SPDX-License-Identifier: MIT
# pkg-config leads a user's build to the moved install, and, installed into
# /usr as a distribution installs, names no system folder.
load ../support/quarn
load installed

setup_file() {
  [[ -z $(absolute_folders) ]] || return 0
  move_installed
  # Its failure is shown by the checks that read it.
  DESTDIR=$BATS_FILE_TMPDIR/root cmake --install "$QUARN_BUILD" --config "$QUARN_CONFIG" --prefix /usr \
    >"$BATS_FILE_TMPDIR/install-usr.log" 2>&1 || echo "the install into /usr failed" >>"$BATS_FILE_TMPDIR/install-usr.log"
}
setup() {
  movable
  need pkg-config pkgconf
  export PKG_CONFIG_PATH=$MOVED/$LIBDIR/pkgconfig
}

# The folder that pkg-config's -I or -L word names, resolved.
named() { # -I|-L
  local word flags
  pkg_config_words flags --cflags --libs orvek_memory_debug
  for word in "${flags[@]}"; do
    [[ $word != "$1"* ]] || realpath -e "${word#"$1"}"
  done
}

@test "pkg-config's -I names the moved install's header folder" {
  run named -I
  assert_output "$(realpath "$MOVED/$INCLUDEDIR")"
}

@test "pkg-config's -L names the moved install's library folder" {
  run named -L
  assert_output "$(realpath "$MOVED/$LIBDIR")"
}

@test "the example, built through pkg-config from the moved install, runs" {
  local flags
  pkg_config_words flags --cflags --libs orvek_memory_debug
  run cc -std=c99 -pedantic -Wall -Wextra -Werror "$EXAMPLE" "${flags[@]}" -o "$BATS_TEST_TMPDIR/example"
  assert_success
  LD_LIBRARY_PATH=$MOVED/$LIBDIR run "$BATS_TEST_TMPDIR/example"
  assert_output "$EXPECTED"
}

# Installed into /usr: pkg-config reads the installed file where the system
# keeps its own.
in_usr() { # pkg-config's answer to OPTION
  local log=$BATS_FILE_TMPDIR/install-usr.log pc answer
  pc=$(find "$BATS_FILE_TMPDIR/root/usr" -name orvek_memory_debug.pc)
  if [[ -z $pc ]] || grep -q 'into /usr failed' "$log"; then fail "$(cat "$log")"; fi
  answer=$(PKG_CONFIG_PATH="" PKG_CONFIG_LIBDIR=$(dirname "$pc") pkg-config "$1" orvek_memory_debug) || return 1
  sed 's/ *$//' <<<"$answer"
}

@test "installed into /usr, pkg-config's --cflags is empty" {
  run in_usr --cflags
  assert_success
  assert_output ""
}

@test "installed into /usr, pkg-config's --libs is -lorvek_memory_debug alone" {
  run in_usr --libs
  assert_success
  assert_output "-lorvek_memory_debug"
}
