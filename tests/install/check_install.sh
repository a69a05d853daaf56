#!/bin/bash
# SPDX-License-Identifier: MIT
# Takes the build under test as installed for the tests (staged at the
# prefix /), copies it elsewhere as a user moving the tree would (the
# installed files must not care), and uses it as a user would, one part a
# test, so that a missing tool skips its own part alone:
#   files       the installed files, exactly, and NEWS
#   find-package  the example program built through find_package
#   man         the manual pages, as man shows them (man-db)
#   pkg-config  the example built through pkg-config, and pkg-config's
#               answers once installed into /usr as a distribution does
#               (pkgconf)
#   told        the install refreshes the loader's cache where the loader
#               searches the library's folder, and only there; it tells the
#               user what to set for each tool that does not search its
#               folders, and a fresh shell so set finds the install; under
#               DESTDIR, it does and tells nothing, and installs the same
#               files as ever
# A build whose install folders are given as absolute paths installs a tree
# that cannot be moved, and installs outside any prefix that a test gives:
# the parts that rest on either are skipped there, and proven by the test
# absolute_install_folders and by every other build.
#
#   check_install.sh PART --installed ROOT --build DIR --config CONFIG
#                    --source DIR --bindir DIR --libdir DIR --includedir DIR
#                    --mandir DIR --docdir DIR
#                    --client-library DIR --vadel-library DIR
set -uo pipefail
part=$1
shift
while (($#)); do
  case $1 in
    --installed) installed=$2 ;;
    --build) build=$2 ;;
    --config) config=$2 ;;
    --source) source=$2 ;;
    --bindir) bindir=$2 ;;
    --libdir) libdir=$2 ;;
    --includedir) includedir=$2 ;;
    --mandir) mandir=$2 ;;
    --docdir) docdir=$2 ;;
    --client-library) client_library=$2 ;;
    --vadel-library) vadel_library=$2 ;;
    *) echo "unknown option $1"; exit 2 ;;
  esac
  shift 2
done
# shellcheck source=../support/expect.sh
source "$(dirname "$0")/../support/expect.sh"
# shellcheck source=../support/page.sh
source "$(dirname "$0")/../support/page.sh"
case $part in
  files | find-package | man | pkg-config | told) ;;
  *) echo "unknown part $part"; exit 2 ;;
esac
absolute=""
for dir in "$bindir" "$libdir" "$includedir" "$mandir" "$docdir"; do
  [[ $dir == /* ]] && absolute+=" $dir"
done
if [[ -n $absolute && $part != files && $part != man ]]; then
  skip "install folders given as absolute paths ($absolute): no moved prefix to use, no prefix of the test's own to install into"
fi
case $part in
  man | told) need man man-db ;;
  pkg-config) need pkg-config pkgconf ;;
esac
# Each folder as it lies below the stage.
bindir=${bindir#/} libdir=${libdir#/} includedir=${includedir#/} mandir=${mandir#/} docdir=${docdir#/}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp -a "$installed" "$work/prefix" || exit 1
prefix=$work/prefix
# The version of the installed package, as its CMake package file says.
version=$(sed -n 's/^set(PACKAGE_VERSION "\(.*\)")$/\1/p' \
  "$prefix/$libdir/cmake/orvek_memory_debug/orvek_memory_debug-config-version.cmake")
[[ -n $version ]] || { echo "FAIL: the installed CMake package names no version"; exit 1; }
expected="a node of 64 bytes"
example=$source/docs/example.c
# The CMake package's file for this build's configuration, named as CMake
# names it.
config_file=$(tr '[:upper:]' '[:lower:]' <<<"${config:-noconfig}")

case $part in
files)
# Exactly these files: one more is as much a change as one missing.
lib=$libdir/liborvek_memory_debug.so cmake_dir=$libdir/cmake/orvek_memory_debug
expect "installed exactly the tools, the library, its development files, the pages, LICENSE and NEWS" \
  diff <(printf '%s\n' "$bindir"/{quarn2_version,quarn_vadel_version} "$includedir/orvek_memory.h" \
      "$lib" "$lib.0" "$lib.$version" "$libdir/pkgconfig/orvek_memory_debug.pc" \
      "$libdir/cppcheck/cfg/orvek_memory_debug.cfg" \
      "$cmake_dir"/orvek_memory_debug-{config,config-version,targets,targets-"$config_file"}.cmake \
      "$mandir"/man1/{quarn2_version,quarn_vadel_version}.1 \
      "$mandir"/man3/{orvek_memory,orvek_memory_init,orvek_memory_pop_node,orvek_memory_push_node}.3 \
      "$mandir"/man3/{orvek_memory_destroy,orvek_i_memory_pre_activate}.3 "$docdir"/{LICENSE,NEWS} | sort) \
    <(cd "$prefix" && find . ! -type d | sed 's|^\./||' | sort)
expect "SONAME link liborvek_memory_debug.so.0 -> the library" \
  test "$(readlink "$prefix/$libdir/liborvek_memory_debug.so.0")" != ""
expect "no stand-in is installed" test -z "$(find "$prefix" -name 'libquarn*')"
# Installed, a tool finds its library where the system keeps it, and needs
# its own package's library and the C library alone.
for tool in quarn2_version:libquarn2.so.2 quarn_vadel_version:libquarn_vadel.so.1; do
  dynamic=$(readelf -d "$prefix/$bindir/${tool%:*}")
  expect "installed ${tool%:*} has no run path" bash -c '! grep -Eq "R(UN)?PATH" <<<"$1"' _ "$dynamic"
  needed=$(sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' <<<"$dynamic" | sort | tr '\n' ' ')
  expect "installed ${tool%:*} needs exactly ${tool#*:} and libc.so.6 (found: $needed)" \
    test "$needed" = "$(printf '%s\n' "${tool#*:}" libc.so.6 | sort | tr '\n' ' ')"
done

news=$(grep -m1 -oE '^quarn_orvek [0-9][^ ]*' "$prefix/$docdir/NEWS")
expect "NEWS leads with the installed version ($version)" test "$news" = "quarn_orvek $version"
;;

find-package)
# find_package, from the moved prefix.
if cmake -S "$source/tests/install/consumer" -B "$work/consumer-build" -DCMAKE_PREFIX_PATH="$prefix" \
  -DEXAMPLE_SOURCE="$example" >"$work/cmake.log" 2>&1 &&
  cmake --build "$work/consumer-build" >>"$work/cmake.log" 2>&1; then
  expect "the example, built through find_package, runs" \
    test "$("$work/consumer-build/consumer")" = "$expected"
else
  cat "$work/cmake.log"
  fail "the example builds through find_package"
fi
;;

man)
# Manual pages: each function's name leads to the library's page.
render() { LC_ALL=C.UTF-8 MANWIDTH=100 man -M "$prefix/$mandir" "$1" "$2" 2>/dev/null; }
for name in quarn2_version:1 quarn_vadel_version:1 orvek_memory:3 orvek_memory_init:3 \
  orvek_memory_pop_node:3 orvek_memory_push_node:3 orvek_memory_destroy:3 orvek_i_memory_pre_activate:3; do
  page=${name%:*} section=${name#*:}
  expect "man $section $page renders the installed page" bash -c 'grep -q "$1" <<<"$2"' _ "$page" \
    "$(render "$section" "$page")"
done

# The pages say what the installed tools really print, and the version of
# the installed package: each command of EXAMPLES, run as typed with the
# installed tools first on PATH and the client library's stand-in of the
# version that the page shows, prints the lines under it there.
shows() { # shows TOOL COMMAND SHOWN
  local printed
  printed=$(PATH=$prefix/$bindir:$PATH LD_LIBRARY_PATH=$client_library:$vadel_library bash -c "$2")
  expect "$1(1): \$ $2 prints what the page shows: ${3//$'\n'/ | }" test "$printed" = "$3"
}
for tool in quarn2_version quarn_vadel_version; do
  page=$(render 1 $tool)
  command="" shown="" examples=0
  while IFS= read -r line; do
    if [[ $line == '$ '* ]]; then
      [[ -z $command ]] || shows "$tool" "$command" "$shown"
      command=${line#\$ } shown="" examples=$((examples + 1))
    elif [[ -n $line ]]; then
      shown+=${shown:+$'\n'}$line
    fi
  done < <(awk '/^[A-Z]/ {on = ($0 == "EXAMPLES"); next} on {sub(/^ +/, ""); print}' <<<"$page")
  [[ -z $command ]] || shows "$tool" "$command" "$shown"
  expect "$tool(1) gives examples ($examples)" test "$examples" -gt 0
  footer=$(tail -n 1 <<<"$page")
  expect "$tool(1) is the page of quarn_orvek $version" grep -qE "(^| )quarn_orvek $version( |$)" <<<"$footer"
done
vadel_line=$(LD_LIBRARY_PATH=$vadel_library "$prefix/$bindir/quarn_vadel_version")
expect "every vadel line in quarn_vadel_version(1) is '$vadel_line'" bash -c \
  '! grep -oE "quarn-vadel--[^ ]+" <<<"$1" | grep -vxF -- "$2"' _ "$(render 1 quarn_vadel_version)" "$vadel_line"
# Every command that the library's page gives is run as typed by a test,
# which claims it by a key (tests/support/page.sh), and every key claims one.
page=$prefix/$mandir/man3/orvek_memory.3
mapfile -t commands < <(page_commands "$page")
expect "orvek_memory(3) gives its commands (${#commands[@]})" test "${#commands[@]}" -gt 10
for command in "${commands[@]}"; do
  claimed=""
  for key in "${page_keys[@]}"; do
    [[ $command == "$key"* ]] && claimed=$key
  done
  expect "orvek_memory(3) gives a command that a test runs: $command" test -n "$claimed"
done
stale=()
for key in "${page_keys[@]}"; do
  page_command "$page" "$key" >/dev/null || stale+=("$key")
done
expect "each key claims one command of orvek_memory(3)${stale:+ (not: ${stale[*]})}" test ${#stale[@]} = 0
expect "orvek_memory(3) is the page of quarn_orvek $version" \
  grep -qE "(^| )quarn_orvek $version( |$)" <<<"$(render 3 orvek_memory | tail -n 1)"
;;

pkg-config)
# pkg-config, from the moved prefix.
export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig
declare -a flags
pkg_config_words flags --cflags --libs orvek_memory_debug || exit 1
# The folder that a -I or -L word names, resolved.
named() { local word; for word in "${flags[@]}"; do [[ $word == "$1"* ]] && realpath -e "${word#"$1"}"; done; }
expect "pkg-config's -I is the moved prefix's $includedir" test "$(named -I)" = "$(realpath "$prefix/$includedir")"
expect "pkg-config's -L is the moved prefix's $libdir" test "$(named -L)" = "$(realpath "$prefix/$libdir")"
if cc -std=c99 -pedantic -Wall -Wextra -Werror "$example" "${flags[@]}" -o "$work/example-pc" 2>"$work/cc.log"; then
  expect "the example, built through pkg-config, runs" \
    test "$(LD_LIBRARY_PATH=$prefix/$libdir "$work/example-pc")" = "$expected"
else
  cat "$work/cc.log"
  fail "the example builds through pkg-config"
fi

# Into /usr, as a distribution installs: pkg-config's answers name no
# system folder.
DESTDIR=$work/root cmake --install "$build" --config "$config" --prefix /usr >"$work/install-usr.log" ||
  { cat "$work/install-usr.log"; exit 1; }
system_pc=$(find "$work/root/usr" -name orvek_memory_debug.pc)
in_usr() { PKG_CONFIG_PATH="" PKG_CONFIG_LIBDIR=$(dirname "$system_pc") pkg-config "$@" orvek_memory_debug | sed "s/ *$//"; }
expect "installed into /usr: --cflags is empty" test "$(in_usr --cflags)" = ""
expect "installed into /usr: --libs is -lorvek_memory_debug" test "$(in_usr --libs)" = "-lorvek_memory_debug"
;;

told)
# An ldconfig of the test's own, first on PATH, records each call and says
# that the loader searches the library folder of one prefix alone.
searched=$work/searched
mkdir "$work/bin"
cat >"$work/bin/ldconfig" <<END
#!/bin/sh
echo "\$*" >>"$work/calls"
case " \$* " in *" -N "*) echo "$searched/$libdir: (from the test)" ;; esac
END
chmod +x "$work/bin/ldconfig"
export PATH=$work/bin:$PATH
# Calls that would change the cache: all but the listing of the folders.
refreshes() { grep -cvx -- '-v -N -X' "$work/calls"; }
installs() { cmake --install "$build" --config "$config" "$@" >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }; }
# The lines that the install tells the user to paste.
told_lines() { grep '^export ' "$work/log"; }

installs --prefix "$searched"
expect "into a folder the loader searches: the cache is refreshed, once" test "$(refreshes)" = 1
expect "... and the install says so" grep -q "Refreshed the loader's cache (ldconfig)" "$work/log"
expect "... and tells nothing of LD_LIBRARY_PATH" bash -c '! grep -q LD_LIBRARY_PATH "$1"' _ "$work/log"

# Into a prefix of the user's own, which no tool searches: a user pastes
# what the install says into a fresh shell, and builds and runs the example
# there through pkg-config and through find_package, and reads the page.
rm -f "$work/calls"
home=$work/home
installs --prefix "$home/.local"
expect "into \$HOME/.local: the cache is left alone" test "$(refreshes)" = 0
mapfile -t told < <(told_lines)
expect "... and the install tells LD_LIBRARY_PATH, PKG_CONFIG_PATH, CMAKE_PREFIX_PATH and MANPATH, one line each" \
  test "$(printf '%s\n' "${told[@]}" | sed -E 's/^export ([A-Z_]+)=.*/\1/' | tr '\n' ' ')" = \
  "LD_LIBRARY_PATH PKG_CONFIG_PATH CMAKE_PREFIX_PATH MANPATH "
mkdir "$work/user"
copy_own "$example" "$work/user/"
# in_shell PASTED COMMAND: COMMAND in a fresh shell that has pasted the
# lines PASTED, in the user's folder; in_fresh_shell, with what was told.
in_shell() {
  env -i HOME="$home" PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 \
    bash -c "$1"$'\n'"cd \"\$1\" && $2" _ "$work/user" 2>&1
}
in_fresh_shell() { in_shell "$(printf '%s\n' "${told[@]}")" "$1"; }
# As orvek_memory(3) builds it.
example_command=$(page_command "$prefix/$mandir/man3/orvek_memory.3" "cc example.c ") || exit 1
expect "in a fresh shell with those lines, the example builds through pkg-config and runs: $example_command" \
  test "$(in_fresh_shell "$example_command")" = "$expected"
expect "... from the install's library" \
  grep -q "liborvek_memory_debug.so.0 => $home/.local/$libdir/" <<<"$(in_fresh_shell 'ldd ./a.out')"
expect "... and through find_package, from the install's package" test "$(in_fresh_shell \
  "cmake -S '$source/tests/install/consumer' -B build -DEXAMPLE_SOURCE=\$PWD/example.c >/dev/null && \
   cmake --build build >/dev/null && sed -n 's/^orvek_memory_debug_DIR:PATH=//p' build/CMakeCache.txt && build/consumer")" \
  = "$home/.local/$libdir/cmake/orvek_memory_debug"$'\n'"$expected"
expect "... and man orvek_memory opens the installed page" \
  test "$(in_fresh_shell 'man -w orvek_memory')" = "$home/.local/$mandir/man3/orvek_memory.3"

# Into a prefix whose path holds a space, a double quote, a dollar and a
# backquote: pasted, the told lines still lead each tool to this install,
# and the user's other tools still find what they found before.
odd=$work/'a "quoted" $folder `here`'/prefix
installs --prefix "$odd"
mapfile -t told < <(told_lines)
# What pkg-config answers is escaped for the shell; pkgconf (1.8) escapes
# the space but not the quote or the dollar, so no shell can read its flags
# for such a prefix: the folder of the file it found is read unescaped.
expect "into '$odd': pasted, pkg-config finds the install's file" test "$(in_fresh_shell \
  'pkg-config --variable=pcfiledir orvek_memory_debug' | sed 's/\\\(.\)/\1/g')" = "$odd/$libdir/pkgconfig"
expect "... find_package finds the install's package, and the example built so runs" test "$(in_fresh_shell \
  "cmake -S '$source/tests/install/consumer' -B odd -DEXAMPLE_SOURCE=\$PWD/example.c >/dev/null 2>&1 && \
   cmake --build odd >/dev/null 2>&1 && sed -n 's/^orvek_memory_debug_DIR:PATH=//p' odd/CMakeCache.txt && odd/consumer")" \
  = "$odd/$libdir/cmake/orvek_memory_debug"$'\n'"$expected"
expect "... man finds the install's page" test "$(in_fresh_shell 'man -w orvek_memory')" = "$odd/$mandir/man3/orvek_memory.3"
# Built with no run path, the example finds the library through the loader
# alone.
cc -I"$odd/$includedir" "$example" -L"$odd/$libdir" -lorvek_memory_debug -o "$work/user/plain" || exit 1
expect "... the loader finds the install's library" test "$(in_fresh_shell './plain && ldd ./plain' |
  sed -n '1p; s/^[[:space:]]*liborvek_memory_debug\.so\.0 => \(.*\) (0x[0-9a-f]*)$/\1/p')" = \
  "$expected"$'\n'"$odd/$libdir/liborvek_memory_debug.so.0"
system_page=$(in_shell "" 'man -w ls')
if [[ -n $system_page ]]; then
  expect "... man ls still opens the system's page ($system_page)" test "$(in_fresh_shell 'man -w ls')" = "$system_page"
else
  echo "note: this system has no page for ls (its manual pages left out): man's own search is not read"
fi
system_pc=$(in_shell "" 'pkg-config --list-all' | cut -d' ' -f1 | sort)
missing=$(comm -23 <(echo "$system_pc") <(in_fresh_shell 'pkg-config --list-all' | cut -d' ' -f1 | sort) | tr '\n' ' ')
expect "... pkg-config still finds the system's files ($(wc -l <<<"$system_pc"))${missing:+; not: $missing}" \
  test -n "$system_pc" -a -z "$missing"

rm -f "$work/calls"
DESTDIR=$work/staged installs --prefix "$searched"
expect "under DESTDIR: ldconfig is not run at all" test ! -e "$work/calls"
expect "... nothing is told" test -z "$(told_lines)"
expect "... and the install gives the same files as any other" \
  diff <(cd "$prefix" && find . | sort) <(cd "$work/staged$searched" && find . | sort)
;;
esac
finish "install into a moved prefix ($part)"
