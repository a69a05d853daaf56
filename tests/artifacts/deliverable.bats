# SPDX-License-Identifier: MIT
# A built deliverable, read with the platform's own tools: what it
# promises of hardening, needed libraries and imports, control-flow
# protection, frames kept for unwinders, no writable data of its own, debug
# info, the switches its own code was compiled with, and what the build
# declares of it: its optimisation level and its fortification.
#
#   QUARN_DELIVERABLE          quarn2_version, quarn_vadel_version or
#                              orvek_memory_debug: its row below
#   QUARN_DELIVERABLE_FILE     the built file
#   QUARN_DELIVERABLE_OBJECTS  its own object files, joined by ":"
#   QUARN_DELIVERABLE_LINKED   the outside libraries that it was linked
#                              against, as the build found them (the
#                              stand-ins, or the installed libraries),
#                              joined by ":": its run path may name their
#                              folders, and nothing else
#   QUARN_EXPECT_OPTIMISATION  -O0, -O2, -O3 or -Os, and
#   QUARN_EXPECT_FORTIFY       none, 2 or 3: what the build's preset
#                              declares; a build that declares nothing has
#                              them not read
load ../support/quarn

# What each deliverable is, needs, imports and exports. Imports include the
# weak ones of the C library's start files, which every program has.
start_files="__libc_start_main __cxa_finalize __gmon_start__ _ITM_deregisterTMCloneTable _ITM_registerTMCloneTable"
kind="" needed="" imports_expected="" soname="" frames=""
case ${QUARN_DELIVERABLE:-} in
  quarn2_version)
    kind=program
    needed="libquarn2.so.2 libc.so.6"
    imports_expected="$start_files quarn2_version fflush" ;;
  quarn_vadel_version)
    kind=program
    needed="libquarn_vadel.so.1 libc.so.6"
    imports_expected="$start_files exit fflush" ;;
  orvek_memory_debug)
    kind=library
    needed="libc.so.6"
    soname=liborvek_memory_debug.so.0
    # The functions that call into the C library before they return.
    frames="orvek_memory_init orvek_memory_push_node orvek_memory_destroy" ;;
esac

file=${QUARN_DELIVERABLE_FILE:-}
optimisation=${QUARN_EXPECT_OPTIMISATION:-} fortify=${QUARN_EXPECT_FORTIFY:-}

setup() {
  [[ -n $kind ]] || fail "QUARN_DELIVERABLE is none of the deliverables listed here: '${QUARN_DELIVERABLE:-}'"
  [[ -f $file ]] || fail "QUARN_DELIVERABLE_FILE is no file: '$file'"
  need readelf binutils
  need objdump binutils
  need nm binutils
}

sorted_words() { tr ' ' '\n' <<<"$1" | sed '/^$/d' | sort | tr '\n' ' '; }
# The compilers that the debug info names, one unit a line.
producers() {
  readelf --debug-dump=info "$file" 2>/dev/null | grep 'DW_AT_producer' | grep -E 'GNU C|clang' || true
}
# GCC records the switches in the debug info; clang records none (its
# record would carry the build paths).
switches_recorded() {
  local producers
  producers=$(producers)
  [[ -n $producers ]] || { not_read "no debug info names the compiler: the switches are not recorded"; return 1; }
  ! grep -q clang <<<"$producers" ||
    { not_read "built by clang, which records no switches: the switches and the optimisation are not read"; return 1; }
}
# The program's imports of formatted output: their names, and whether it
# takes the standard streams by name, are the compiler's and the
# fortification's to decide.
formatted='^(__)?v?[fs]?n?printf(_chk)?$'
imports() { nm -D --undefined-only "$file" | awk '{print $2}' | sed 's/@.*//'; }
printing() { imports | grep -E "$formatted" | tr '\n' ' '; }
# A fact that does not concern this deliverable, or that this build does
# not declare or record, is not read, as a note in the output: the check
# holds, saying why it read nothing.
not_read() { echo "# not read: $1" >&3; }
program_only() { # FACT
  [[ $kind == program ]] || { not_read "$QUARN_DELIVERABLE is a library: $1 are listed for a program alone"; return 1; }
}

@test "it is position-independent: a PIE program, or a shared library that is no executable" {
  run readelf -hW "$file"
  assert_line --regexp 'Type:[[:space:]]*DYN'
  run readelf -dW "$file"
  if [[ $kind == program ]]; then
    assert_line --regexp '\(FLAGS_1\).* PIE( |$)'
  else
    refute_line --regexp '\(FLAGS_1\).* PIE( |$)'
  fi
}

@test "its SONAME is the one listed for a library, none for a program" {
  run readelf -dW "$file"
  if [[ -n $soname ]]; then
    assert_line --regexp "\(SONAME\).*\[$soname\]$"
  else
    refute_line --partial "(SONAME)"
  fi
}

@test "its exports carry no symbol versions (no version definitions)" {
  run readelf -VW "$file"
  refute_line --partial "Version definition"
}

@test "every import is bound at load (BIND_NOW, FLAGS_1 NOW)" {
  run readelf -dW "$file"
  assert_line --regexp '\(FLAGS\).* BIND_NOW( |$)'
  assert_line --regexp '\(FLAGS_1\).* NOW( |$)'
}

@test "its relocated data is made read-only once loaded (GNU_RELRO)" {
  run readelf -lW "$file"
  assert_line --partial GNU_RELRO
}

@test "it has no text relocations" {
  run readelf -dW "$file"
  refute_line --partial TEXTREL
}

@test "its stack is not executable" {
  run readelf -lW "$file"
  assert_line --regexp 'GNU_STACK.* RW  '
}

# A build-tree program finds the libraries it was linked against, and
# nothing else, wherever the generator put the two (a folder per
# configuration with a multi-config one): each run path entry, $ORIGIN
# being the file's own folder, is one of their folders. An empty entry
# would be the current folder.
linked_folder() { # FOLDER: whether it is one of linked_folders
  local linked
  for linked in "${linked_folders[@]}"; do
    [[ $1 == "$linked" ]] && return 0
  done
  return 1
}
@test "its run path names only the folders of the libraries it was linked against" {
  local linked_files library linked_folders=() run_path entries entry folder stray=()
  IFS=: read -ra linked_files <<<"${QUARN_DELIVERABLE_LINKED:-}"
  for library in "${linked_files[@]}"; do
    linked_folders+=("$(realpath -m "$(dirname "$library")")")
  done
  while IFS= read -r run_path; do
    IFS=: read -ra entries <<<"$run_path:"
    for entry in "${entries[@]}"; do
      folder=$(realpath -m "${entry//\$ORIGIN/$(dirname "$file")}")
      [[ -n $entry ]] && linked_folder "$folder" || stray+=("'$entry'")
    done
  done < <(readelf -dW "$file" | sed -n 's/.*(R\(UN\)\?PATH).*\[\(.*\)\]$/\2/p')
  ((${#stray[@]} == 0)) ||
    fail "run path entries beside the linked libraries' folders (${linked_folders[*]:-none}): ${stray[*]}"
}

# Exactly these, so no C++ runtime comes along.
@test "it needs exactly the libraries listed" {
  local actual
  actual=$(readelf -dW "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')
  assert_equal "$(sorted_words "$actual")" "$(sorted_words "$needed")"
}

# Every import costs the loader a lookup at start, and an unexpected one is
# a change of behaviour: exactly these, the start files' weak ones included,
# beside formatted output and the stack protector's __stack_chk_fail, where
# the compiler sets a canary (clang does in main around glibc 2.41's
# fortified printf).
@test "a program imports exactly those listed, beside formatted output and the stack protector's" {
  program_only "imports" || return 0
  local other
  other=$(imports | grep -Ev "$formatted|^(stdout|stderr|__stack_chk_fail)$" | tr '\n' ' ')
  assert_equal "$(sorted_words "$other")" "$(sorted_words "$imports_expected")"
}

@test "a program's formatted output is fortified as the build declares" {
  program_only "the imports of formatted output" || return 0
  [[ -n $fortify ]] || { not_read "no fortification declared for this build"; return 0; }
  local wanted=$fortify printing glibc
  printing=$(printing)
  # Which C library fortifies printf in C++ for clang: cmake/Hardening.cmake.
  glibc=$(getconf GNU_LIBC_VERSION | awk '{print $2}')
  if grep -q clang <<<"$(producers)" && [[ $fortify == [23] &&
    $(printf '%s\n' 2.40 "$glibc" | sort -V | head -n 1) != 2.40 ]]; then
    echo "# note: clang with glibc $glibc cannot fortify printf in C++ (glibc 2.40 and later can): expected unfortified" >&3
    wanted=none
  fi
  [[ -n $printing ]] || fail "no formatted output among the imports"
  case $wanted in
    2 | 3) [[ $printing =~ ^([^ ]+_chk )+$ ]] || fail "fortified: only __*printf_chk expected, found: $printing" ;;
    none) [[ $printing != *_chk* ]] || fail "unfortified expected, found: $printing" ;;
    *) fail "QUARN_EXPECT_FORTIFY is none, 2 or 3, not '$fortify'" ;;
  esac
}

# With macro debug info (-g3), each unit says the level it was compiled at.
@test "each unit was compiled at the declared _FORTIFY_SOURCE level, as its macro debug info says" {
  [[ $fortify == [23] ]] || { not_read "no fortification level declared for this build (${fortify:-none declared})"; return 0; }
  grep -q '\.debug_macro' <<<"$(readelf -SW "$file")" ||
    { not_read "no macro debug info (-g3) in this build: the level is not recorded"; return 0; }
  local levels
  levels=$(readelf --debug-dump=macro "$file" 2>/dev/null |
    sed -n 's/.*macro : _FORTIFY_SOURCE \([0-9]\).*/\1/p' | sort -u | tr '\n' ' ')
  assert_equal "$levels" "$fortify "
}

# Each listed function pushes %rbp first (after its endbr64, which the
# objects' note answers for) and points it at its frame before it calls
# anything (the compiler may schedule an instruction in between), so that
# an unwinder walking frame pointers finds its caller.
@test "the functions that call into the C library keep their frames for unwinders" {
  [[ -n $frames ]] || { not_read "no function of $QUARN_DELIVERABLE is listed whose frame an unwinder must find"; return 0; }
  local symbol prologue lost=""
  for symbol in $frames; do
    prologue=$(objdump -d --no-show-raw-insn --disassemble="$symbol" "$file" |
      awk -v s="<$symbol>:" '$2 == s {on = 1; next} on && /^$/ {exit}
        on {sub(/^[^\t]*\t/, ""); gsub(/ +/, " "); if ($1 == "call" || $1 == "jmp") exit; printf "%s; ", $0}')
    grep -Eq '^(endbr64 ?; )?push %rbp; (.*; )?mov %rsp,%rbp; ' <<<"$prologue" ||
      lost+="$symbol: $prologue"$'\n'
  done
  [[ -z $lost ]] || fail "$(printf 'no frame kept before the first call:\n%s' "$lost")"
}

# Own objects: full control-flow protection, as the note that the linker
# and the loader read says.
@test "each of its own objects is marked for IBT and SHSTK" {
  local objects object unmarked=""
  IFS=: read -ra objects <<<"${QUARN_DELIVERABLE_OBJECTS:-}"
  ((${#objects[@]} > 0)) || fail "QUARN_DELIVERABLE_OBJECTS names no object"
  for object in "${objects[@]}"; do
    grep -q 'x86 feature: IBT, SHSTK' <<<"$(readelf -nW "$object")" || unmarked+=" $(basename "$object")"
  done
  [[ -z $unmarked ]] || fail "no x86 feature note IBT, SHSTK in:$unmarked"
}

# No state of its own: no writable data at all in the own code (what the
# linked file has beside it is the C library's start files').
@test "none of its own objects has writable data" {
  local objects object writable found=""
  IFS=: read -ra objects <<<"${QUARN_DELIVERABLE_OBJECTS:-}"
  ((${#objects[@]} > 0)) || fail "QUARN_DELIVERABLE_OBJECTS names no object"
  for object in "${objects[@]}"; do
    writable=$(readelf -SW "$object" | awk '
      /^ *\[ *[0-9]+\]/ {sub(/^ *\[ *[0-9]+\] */, ""); if ($7 ~ /W/ && $7 ~ /A/ && $5 !~ /^0+$/) printf "%s ", $1}')
    [[ -z $writable ]] || found+=" $(basename "$object"): $writable"
  done
  [[ -z $found ]] || fail "writable data in:$found"
}

@test "its debug info names its compiler (DW_AT_producer)" {
  run producers
  refute_output ""
}

@test "its own code was compiled with the stack protector, stack clash protection and position independence" {
  switches_recorded || return 0
  local pic switch producers missing=""
  [[ $kind == program ]] && pic=-fPIE || pic=-fPIC
  producers=$(producers)
  for switch in "-fstack-protector-(strong|all)" -fstack-clash-protection "$pic"; do
    ! grep -Ev -- " $switch( |$)" <<<"$producers" | grep -q . || missing+=" $switch"
  done
  [[ -z $missing ]] || fail "$(printf '%s\n' "compiled without:$missing; the compilers recorded:" "$producers")"
}

@test "its own code was compiled at the declared optimisation level" {
  switches_recorded || return 0
  local producer level levels
  # The last -O recorded decides; none at all is GCC's -O0.
  levels=$(while read -r producer; do
    level=$(grep -oE ' -O[^ ]*' <<<"$producer" | tail -n 1 | tr -d ' ')
    echo "${level:--O0}"
  done <<<"$(producers)" | sort -u | tr '\n' ' ')
  [[ -n $optimisation ]] || { not_read "no optimisation declared for this build (found: $levels)"; return 0; }
  assert_equal "$levels" "$optimisation "
}
