# SPDX-License-Identifier: MIT
# The installed manual pages, as man shows them from the moved install:
# each name leads to its page, the tools' pages show what the installed
# tools print and the installed version, and every command of
# orvek_memory(3) is run by a file of the project that reads it from the
# page.
load ../support/quarn
load installed

setup_file() { move_installed; }
setup() { need man man-db; }

render() { # SECTION PAGE: the installed page as man shows it
  LC_ALL=C.UTF-8 MANWIDTH=100 man -M "$MOVED/$MANDIR" "$1" "$2" 2>/dev/null
}
library_page() { echo "$MOVED/$MANDIR/man3/orvek_memory.3"; }

@test "each tool's and function's name opens its installed page" {
  local name unopened=()
  for name in quarn2_version:1 quarn_vadel_version:1 orvek_memory:3 orvek_memory_init:3 \
    orvek_memory_pop_node:3 orvek_memory_push_node:3 orvek_memory_destroy:3 orvek_i_memory_pre_activate:3; do
    grep -q "${name%:*}" <<<"$(render "${name#*:}" "${name%:*}")" || unopened+=("man ${name#*:} ${name%:*}")
  done
  ((${#unopened[@]} == 0)) || fail "no installed page shown by: ${unopened[*]}"
}

# Each command of the tool's EXAMPLES, run as typed with the installed tools
# first on PATH and the client library's stand-in of the version that the
# page shows, prints the lines under it there.
examples_print_as_shown() { # TOOL
  local line command="" shown="" examples=0
  while IFS= read -r line; do
    if [[ $line == '$ '* ]]; then
      [[ -z $command ]] || prints_as_shown "$command" "$shown"
      command=${line#\$ } shown="" examples=$((examples + 1))
    elif [[ -n $line ]]; then
      shown+=${shown:+$'\n'}$line
    fi
  done < <(render 1 "$1" | awk '/^[A-Z]/ {on = ($0 == "EXAMPLES"); next} on {sub(/^ +/, ""); print}')
  [[ -z $command ]] || prints_as_shown "$command" "$shown"
  ((examples > 0)) || fail "$1(1) gives no example"
}
prints_as_shown() { # COMMAND SHOWN
  local printed
  printed=$(PATH=$MOVED/$BINDIR:$PATH LD_LIBRARY_PATH=$QUARN_CLIENT_LIBRARY_DIR:$QUARN_VADEL_LIBRARY_DIR bash -c "$1")
  assert_equal "\$ $1"$'\n'"$printed" "\$ $1"$'\n'"$2"
}

@test "each command in quarn2_version(1)'s EXAMPLES prints what the page shows" {
  examples_print_as_shown quarn2_version
}

@test "each command in quarn_vadel_version(1)'s EXAMPLES prints what the page shows" {
  examples_print_as_shown quarn_vadel_version
}

@test "the pages' footers name the installed version" {
  local version page others=()
  version=$(installed_version)
  for page in 1:quarn2_version 1:quarn_vadel_version 3:orvek_memory; do
    grep -qE "(^| )quarn_orvek $version( |$)" <<<"$(render "${page%:*}" "${page#*:}" | tail -n 1)" ||
      others+=("${page#*:}(${page%:*})")
  done
  ((${#others[@]} == 0)) || fail "not the page of quarn_orvek $version: ${others[*]}"
}

@test "every vadel line in quarn_vadel_version(1) is what the installed tool prints" {
  local line
  line=$(LD_LIBRARY_PATH=$QUARN_VADEL_LIBRARY_DIR "$MOVED/$BINDIR/quarn_vadel_version")
  run grep -oE 'quarn-vadel--[^ ]+' <<<"$(render 1 quarn_vadel_version)"
  assert_success
  local shown
  for shown in "${lines[@]}"; do
    assert_equal "$shown" "$line"
  done
}

# Every command that the library's page gives is run as typed by the files
# that its `.\" run by:` comment names: a command changed on the page is run
# as changed, and a new one needs a test.
@test "orvek_memory(3) names above each of its commands the file that runs it" {
  local runs unrun
  runs=$(page_runs "$(library_page)")
  (($(wc -l <<<"$runs") > 10)) || fail "orvek_memory(3) gives too few commands to be read: $runs"
  unrun=$(awk -F '\t' '$1 == "" {print "  $ " $2}' <<<"$runs")
  [[ -z $unrun ]] || fail "run by no file:"$'\n'"$unrun"
}

# A file reads the page's commands where it, or a helper that it loads,
# asks for them by its name (page_commands, page_runs).
reads_page() {
  local file=$QUARN_SOURCE/$1 helper
  grep -qE 'page_(commands|runs)' "$file" && return 0
  while read -r helper; do
    grep -qE 'page_(commands|runs)' "$(dirname "$file")/$helper.bash" 2>/dev/null && return 0
  done < <(sed -n 's/^load \([A-Za-z0-9_./-]*\)$/\1/p' "$file")
  return 1
}

@test "each file that orvek_memory(3) names as running its commands reads them from the page" {
  local file wrong=() runs
  runs=$(page_runs "$(library_page)")
  while IFS= read -r file; do
    if [[ ! -f $QUARN_SOURCE/$file ]]; then
      wrong+=("$file (no such file in the project)")
    elif ! reads_page "$file"; then
      wrong+=("$file (reads no command from the page)")
    fi
  done < <(cut -f1 <<<"$runs" | tr ' ' '\n' | sed '/^$/d' | sort -u)
  ((${#wrong[@]} == 0)) || fail "$(printf '%s\n' "files that orvek_memory(3) names as running its commands, but that run none:" "${wrong[@]}")"
}

# What man cannot render as a page fails page_runs, saying why: read as a
# page without commands, it would leave every file that the page names
# unrun, unseen.
without_man() { # COMMAND...: COMMAND where PATH holds sed and awk alone
  local PATH=$BATS_TEST_TMPDIR/bin
  "$@"
}
@test "page_runs fails, saying why, on a page that cannot be rendered, rather than giving no command" {
  local text=$BATS_TEST_TMPDIR/text.3
  mkdir "$BATS_TEST_TMPDIR/bin"
  ln -s "$(command -v sed)" "$(command -v awk)" "$BATS_TEST_TMPDIR/bin/"
  # Text that man renders, with a command on a line of its own, but no page.
  printf '%s\n' .nf '.\" run by: tests/install/man.bats' '$ ls' >"$text"
  run page_runs "$text"
  assert_failure
  assert_output --partial "$text"
  refute_output --partial $'\tls'
  run page_runs "$BATS_TEST_TMPDIR/none.3"
  assert_failure
  assert_output --partial "$BATS_TEST_TMPDIR/none.3: No such file or directory"
  run without_man page_runs "$(library_page)"
  assert_failure
  assert_output --partial "man: command not found"
}
