# SPDX-License-Identifier: MIT
# cppcheck, run as the installed orvek_memory(3) gives it (the library's
# configuration alone, no header) on each program as the user's prog.c,
# reports each misuse marked "cppcheck:" in misuse_warned.c at its line
# ("cppcheck from VERSION:": from that version on), and nothing else there
# or in the correct programs.
load ../support/quarn
load compiler

setup() {
  need cppcheck cppcheck
  need man man-db
  programs_of_own
  command=$(page_commands tests/compiler/cppcheck.bats)
  [[ $command == "cppcheck "* && $command != *$'\n'* ]] ||
    fail "orvek_memory(3) gives not one cppcheck command run by tests/compiler/cppcheck.bats, but: '$command'"
  version=$(cppcheck_version)
}

cppcheck_version() { cppcheck --version | grep -oE '[0-9]+(\.[0-9]+)+' | head -n 1; }

# findings PROGRAM: what cppcheck reports, run as typed on PROGRAM as
# prog.c, as "file:line:column: severity: message [id]" with the program's
# name for prog.c; its notes about its own analysis ("information:") are
# none.
findings() {
  mkdir -p user
  copy_own "$1" user/prog.c
  (cd user && bash -c "$command") 2>&1 >/dev/null | sed "s/^prog\.c:/$1:/" |
    grep -E '^[^ ]+:[0-9]+:[0-9]+: (error|warning|style|performance|portability): ' || true
}
findings_in() { # PROGRAM...
  local program
  for program; do
    findings "$program"
  done
}
# marks: "LINE FROM ID" for each line marked "cppcheck:", FROM the version
# from which cppcheck reports it, or "-".
marks() {
  grep -nE '/\* cppcheck( from [0-9.]+)?: ' misuse_warned.c |
    sed -E 's#^([0-9]+):.*/\* cppcheck( from ([0-9.]+))?: ([A-Za-z]+) \*/.*#\1 \3 \4#; s#^([0-9]+)  #\1 - #'
}
# seen_by_this_version FROM: whether this cppcheck reports what is marked
# so.
seen_by_this_version() {
  [[ $1 == - || $(printf '%s\n' "$1" "$version" | sort -V | head -n 1) == "$1" ]]
}

@test "misuse_warned.c marks the lines that cppcheck reports" {
  run marks
  [[ -n $output ]] || fail "misuse_warned.c marks no line with \"cppcheck:\""
}

@test "cppcheck, run as orvek_memory(3) gives it, reports each marked misuse at its line" {
  local found line from id missed=""
  found=$(findings misuse_warned.c)
  while read -r line from id; do
    if ! seen_by_this_version "$from"; then
      echo "# note: cppcheck $version, before $from, does not see [$id] at line $line" >&3
      continue
    fi
    grep -Eq "^misuse_warned\.c:$line:[0-9]+: [a-z]+: .*\[$id\]$" <<<"$found" ||
      missed+="misuse_warned.c:$line: [$id]"$'\n'
  done < <(marks)
  [[ -z $missed ]] ||
    fail "$(printf '%s\n' "cppcheck $version, run as: $command" "did not report:" "$missed" "--- it reported:" "$found")"
}

@test "cppcheck reports nothing else in misuse_warned.c" {
  local found line from id expected_lines=" "
  found=$(findings misuse_warned.c)
  while read -r line from id; do
    seen_by_this_version "$from" && expected_lines+="$line "
  done < <(marks)
  run awk -F: -v lines="$expected_lines" 'index(lines, " " $2 " ") == 0' <<<"$found"
  assert_output ""
}

@test "cppcheck reports nothing in the correct programs: example.c, node_list.c, header_use.c" {
  run findings_in example.c node_list.c header_use.c
  assert_output ""
}
