# SPDX-License-Identifier: MIT
# What the install does and tells, for tools that do not search its
# folders. Where the loader searches the library's folder, the install
# refreshes the loader's cache, and only there. Elsewhere it tells the user
# one line to set for each tool that would miss the install, and a user who
# pastes them into a fresh shell builds and runs the example, and reads the
# page, as orvek_memory(3) says, also for a prefix that no shell quoting
# would survive unescaped; the user's other tools still find the system's
# own. Under DESTDIR, a packager's staging, it does and tells nothing, and
# installs the same files as ever.
load ../support/quarn
load installed

work=$BATS_FILE_TMPDIR
searched=$work/searched home=$work/home odd=$work/'a "quoted" $folder `here`'/prefix

setup_file() {
  [[ -z $(absolute_folders) ]] || return 0
  move_installed
  # ldconfig, first on PATH, is the test's own (fake-ldconfig): the loader
  # searches the library folder of $searched alone.
  mkdir "$work/bin"
  ln -s "$BATS_TEST_DIRNAME/fake-ldconfig" "$work/bin/ldconfig"
  export PATH=$work/bin:$PATH QUARN_LDCONFIG_SEARCHED=$searched/$LIBDIR
  installs searched --prefix "$searched"
  installs home --prefix "$home/.local"
  installs odd --prefix "$odd"
  DESTDIR=$work/staged installs staged --prefix "$searched"
}
installs() { # NAME ARGUMENTS: the install's log in NAME.log, ldconfig's calls in NAME.calls
  QUARN_LDCONFIG_CALLS=$work/$1.calls cmake --install "$QUARN_BUILD" --config "$QUARN_CONFIG" "${@:2}" \
    >"$work/$1.log" 2>&1 || echo "$1: the install failed" >>"$work/failed"
}
setup() {
  movable
  [[ ! -e $work/failed ]] || fail "$(cat "$work/failed" "$work"/*.log)"
  mkdir "$BATS_TEST_TMPDIR/user"
  copy_own "$EXAMPLE" "$BATS_TEST_TMPDIR/user/"
}

# Calls that would change the loader's cache: all but the listing of its
# folders.
refreshes() { # NAME
  [[ ! -e $work/$1.calls ]] || grep -cvx -- '-v -N -X' "$work/$1.calls" || true
}
told_lines() { # NAME: the lines that the install tells the user to paste
  grep '^export ' "$work/$1.log" || true
}
in_shell() { # PASTED COMMAND: COMMAND in a fresh shell that has pasted the lines PASTED, in the user's folder
  env -i HOME="$home" PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 \
    bash -c "$1"$'\n'"cd \"\$1\" && $2" _ "$BATS_TEST_TMPDIR/user" 2>&1
}
in_fresh_shell() { # NAME COMMAND: COMMAND where the lines that the install NAME told were pasted
  in_shell "$(told_lines "$1")" "$2"
}
# The example built through find_package, in a build folder of the user's;
# prints the package's folder that CMake found, then what the example
# printed.
through_find_package='cmake -S '$(printf %q "$QUARN_SOURCE/tests/install/consumer")' -B build -DEXAMPLE_SOURCE=$PWD/example.c >/dev/null 2>&1 &&
  cmake --build build >/dev/null 2>&1 && sed -n "s/^orvek_memory_debug_DIR:PATH=//p" build/CMakeCache.txt && build/consumer'
# The commands of the page that this file runs, as the user reads them. A
# check calls `need man man-db` first, itself: a skip inside $(...) would
# end the subshell alone.
page_commands_run_here() {
  page_commands tests/install/told.bats "$MOVED/$MANDIR/man3/orvek_memory.3"
}

@test "installed into a folder that the loader searches, the install refreshes the loader's cache, once" {
  run refreshes searched
  assert_output 1
}

@test "installed into a folder that the loader searches, the install says that it refreshed the cache" {
  run grep -F "Refreshed the loader's cache (ldconfig)" "$work/searched.log"
  assert_success
}

@test "installed into a folder that the loader searches, the install tells nothing of LD_LIBRARY_PATH" {
  run grep LD_LIBRARY_PATH "$work/searched.log"
  refute_output
}

@test "installed into \$HOME/.local, the install leaves the loader's cache alone" {
  run refreshes home
  assert_output 0
}

@test "installed into \$HOME/.local, the install tells one line each for LD_LIBRARY_PATH, PKG_CONFIG_PATH, CMAKE_PREFIX_PATH and MANPATH" {
  run bash -c 'sed -E "s/^export ([A-Z_]+)=.*/\1/" <<<"$1" | tr "\n" " "' _ "$(told_lines home)"
  assert_output "LD_LIBRARY_PATH PKG_CONFIG_PATH CMAKE_PREFIX_PATH MANPATH "
}

@test "pasted into a fresh shell, the told lines build the example by orvek_memory(3)'s command, and it runs" {
  need pkg-config pkgconf
  need man man-db
  local commands command
  commands=$(page_commands_run_here)
  [[ -n $commands ]] || fail "orvek_memory(3) names tests/install/told.bats as running none of its commands"
  while IFS= read -r command; do
    run in_fresh_shell home "$command"
    assert_equal "\$ $command"$'\n'"$output" "\$ $command"$'\n'"$EXPECTED"
  done <<<"$commands"
}

@test "pasted into a fresh shell, the told lines make the example built by the page's command load the install's library" {
  need pkg-config pkgconf
  need man man-db
  local commands
  commands=$(page_commands_run_here)
  [[ -n $commands ]] || fail "orvek_memory(3) names tests/install/told.bats as running none of its commands"
  run in_fresh_shell home "$commands"$'\n'"ldd ./a.out"
  assert_line --partial "liborvek_memory_debug.so.0 => $home/.local/$LIBDIR/liborvek_memory_debug.so.0 (0x"
}

@test "pasted into a fresh shell, the told lines lead find_package to the install's package, and the example built so runs" {
  run in_fresh_shell home "$through_find_package"
  assert_output "$home/.local/$LIBDIR/cmake/orvek_memory_debug"$'\n'"$EXPECTED"
}

@test "pasted into a fresh shell, the told lines lead man orvek_memory to the installed page" {
  need man man-db
  run in_fresh_shell home 'man -w orvek_memory'
  assert_output "$home/.local/$MANDIR/man3/orvek_memory.3"
}

# A prefix whose path holds a space, a double quote, a dollar and a
# backquote: pasted, the told lines still lead each tool to this install,
# and the user's other tools still find what they found before.

@test "for a prefix holding a space, a quote, a dollar and a backquote, the pasted lines lead pkg-config to the install's file" {
  need pkg-config pkgconf
  # What pkg-config answers is escaped for the shell; pkgconf (1.8)
  # escapes the space but not the quote or the dollar, so no shell can read
  # its flags for such a prefix: the folder of the file it found is read
  # unescaped.
  run in_fresh_shell odd 'pkg-config --variable=pcfiledir orvek_memory_debug'
  assert_success
  run sed 's/\\\(.\)/\1/g' <<<"$output"
  assert_output "$odd/$LIBDIR/pkgconfig"
}

@test "for a prefix holding a space, a quote, a dollar and a backquote, the pasted lines lead find_package to the install's package, and the example built so runs" {
  run in_fresh_shell odd "$through_find_package"
  assert_output "$odd/$LIBDIR/cmake/orvek_memory_debug"$'\n'"$EXPECTED"
}

@test "for a prefix holding a space, a quote, a dollar and a backquote, the pasted lines lead man to the install's page" {
  need man man-db
  run in_fresh_shell odd 'man -w orvek_memory'
  assert_output "$odd/$MANDIR/man3/orvek_memory.3"
}

@test "for a prefix holding a space, a quote, a dollar and a backquote, the pasted lines lead the loader to the install's library" {
  # Built with no run path, the example finds the library through the
  # loader alone.
  cc -I"$odd/$INCLUDEDIR" "$EXAMPLE" -L"$odd/$LIBDIR" -lorvek_memory_debug -o "$BATS_TEST_TMPDIR/user/plain"
  run in_fresh_shell odd './plain && ldd ./plain'
  assert_line --index 0 "$EXPECTED"
  assert_line --partial "liborvek_memory_debug.so.0 => $odd/$LIBDIR/liborvek_memory_debug.so.0 (0x"
}

@test "for a prefix holding a space, a quote, a dollar and a backquote, man ls still opens the system's page once the lines are pasted" {
  need man man-db
  local system_page
  system_page=$(in_shell "" 'man -w ls')
  [[ -n $system_page ]] ||
    cannot_show "this system has no page for ls (its manual pages left out): man's own search is not read"
  run in_fresh_shell odd 'man -w ls'
  assert_output "$system_page"
}

@test "for a prefix holding a space, a quote, a dollar and a backquote, pkg-config still finds the system's files once the lines are pasted" {
  need pkg-config pkgconf
  local system_pc pasted_pc
  system_pc=$(in_shell "" 'pkg-config --list-all' | cut -d' ' -f1 | sort)
  [[ -n $system_pc ]] || fail "this system's pkg-config finds no file at all"
  pasted_pc=$(in_fresh_shell odd 'pkg-config --list-all' | cut -d' ' -f1 | sort)
  run comm -23 <(echo "$system_pc") <(echo "$pasted_pc")
  assert_output ""
}

@test "under DESTDIR, the install does not run ldconfig" {
  [[ ! -e $work/staged.calls ]] || fail "ldconfig was run: $(cat "$work/staged.calls")"
}

@test "under DESTDIR, the install tells nothing" {
  run told_lines staged
  assert_output ""
}

@test "under DESTDIR, the install gives the same files as any other" {
  run diff <(cd "$MOVED" && find . | sort) <(cd "$work/staged$searched" && find . | sort)
  assert_success
}
