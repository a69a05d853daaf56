# SPDX-License-Identifier: MIT
# The built deliverables, read with the platform's own tools: what each
# promises of hardening, needed libraries and imports, control-flow
# protection, frames kept for unwinders, no writable data of its own, debug
# info, the switches its own code was compiled with, and what the build
# declares of it: its optimisation level and its fortification. Each check
# reads every deliverable in turn, and a failure follows the line that
# names the one it read.
#
#   QUARN_DELIVERABLES           the deliverables to read, by name:
#                                quarn2_version, quarn_vadel_version,
#                                orvek_memory_debug, each a row below; and
#                                for each NAME of them:
#   QUARN_DELIVERABLE_FILE_NAME     the built file
#   QUARN_DELIVERABLE_OBJECTS_NAME  its own object files, joined by ":"
#   QUARN_DELIVERABLE_LINKED_NAME   the outside libraries that it was
#                                linked against, as the build found them
#                                (the stand-ins, or the installed
#                                libraries), joined by ":": its run path
#                                may name their folders, and nothing else
#   QUARN_EXPECT_OPTIMISATION    -O0, -O2, -O3 or -Os, and
#   QUARN_EXPECT_FORTIFY         none, 2 or 3: what the build's preset
#                                declares; a build that declares nothing
#                                has them not read
load ../support/quarn

# What each deliverable is, needs, imports and exports: its row, as the
# variables that the checks read. Imports include the weak ones of the C
# library's start files, which every program has.
start_files="__libc_start_main __cxa_finalize __gmon_start__ _ITM_deregisterTMCloneTable _ITM_registerTMCloneTable"
row() { # NAME
  deliverable=$1 kind="" needed="" imports_expected="" soname="" frames=""
  case $deliverable in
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
  local file_variable=QUARN_DELIVERABLE_FILE_$1 objects_variable=QUARN_DELIVERABLE_OBJECTS_$1
  local linked_variable=QUARN_DELIVERABLE_LINKED_$1
  file=${!file_variable:-} objects=${!objects_variable:-} linked=${!linked_variable:-}
}
read -ra deliverables <<<"${QUARN_DELIVERABLES:-}"
optimisation=${QUARN_EXPECT_OPTIMISATION:-} fortify=${QUARN_EXPECT_FORTIFY:-}

# What the platform's tools say of each deliverable, asked once a run:
# $answers/NAME.WHAT, read by `told WHAT` into `output` and `lines` as `run`
# sets them.
answers=$BATS_FILE_TMPDIR
setup_file() {
  command -v readelf >/dev/null && command -v nm >/dev/null || return 0
  local name
  for name in "${deliverables[@]}"; do
    row "$name"
    [[ -f $file ]] || continue
    readelf -hW "$file" >"$answers/$name.header"
    readelf -lW "$file" >"$answers/$name.segments"
    readelf -SW "$file" >"$answers/$name.sections"
    readelf -dW "$file" >"$answers/$name.dynamic"
    readelf -VW "$file" >"$answers/$name.versions"
    # The compilers that the debug info names, one unit a line.
    readelf --debug-dump=info "$file" 2>/dev/null | grep 'DW_AT_producer' | grep -E 'GNU C|clang' \
      >"$answers/$name.producers" || true
    nm -D --undefined-only "$file" | awk '{print $2}' | sed 's/@.*//' >"$answers/$name.imports"
  done
}
setup() {
  ((${#deliverables[@]} > 0)) || fail "QUARN_DELIVERABLES names no deliverable"
  local name
  for name in "${deliverables[@]}"; do
    row "$name"
    [[ -n $kind ]] || fail "QUARN_DELIVERABLES names one that is none of those listed here: '$name'"
    [[ -f $file ]] || fail "QUARN_DELIVERABLE_FILE_$name is no file: '$file'"
  done
  need readelf binutils
  need objdump binutils
  need nm binutils
}
told() { quarn_untraced told_untraced "$@"; }
told_untraced() { # WHAT
  mapfile -t lines <"$answers/$deliverable.$1"
  output=""
  ((${#lines[@]} == 0)) || printf -v output '%s\n' "${lines[@]}"
  output=${output%$'\n'}
}
# each CHECK: CHECK for every deliverable, its row set. A failure follows
# the line that names the deliverable it read. Each runs untraced, in a
# subshell of its own: bats' tracing of every command would cost more than
# the check, and the subshell's first failing command ends it, and the
# check with it.
each() {
  local name
  for name in "${deliverables[@]}"; do
    quarn_untraced row "$name"
    echo "# reading $deliverable: $file"
    (trap - DEBUG && "$1")
  done
}

# shellcheck disable=SC2086 # the words of $1
sorted_words() { printf '%s\n' $1 | sort | tr '\n' ' '; }
# GCC records the switches in the debug info; clang records none (its
# record would carry the build paths).
switches_recorded() {
  told producers
  [[ -n $output ]] || { not_read "no debug info names the compiler: the switches are not recorded"; return 1; }
  [[ $output != *clang* ]] ||
    { not_read "built by clang, which records no switches: the switches and the optimisation are not read"; return 1; }
}
# The program's imports of formatted output: their names, and whether it
# takes the standard streams by name, are the compiler's and the
# fortification's to decide.
formatted='^(__)?v?[fs]?n?printf(_chk)?$'
# A fact that does not concern this deliverable, or that this build does
# not declare or record, is not read, as a note in the output: the check
# holds, saying why it read nothing.
not_read() { echo "# not read: $deliverable: $1" >&3; }
program_only() { # FACT
  [[ $kind == program ]] || { not_read "a library: $1 are listed for a program alone"; return 1; }
}

position_independent() {
  told header
  assert_line --regexp 'Type:[[:space:]]*DYN'
  told dynamic
  if [[ $kind == program ]]; then
    assert_line --regexp '\(FLAGS_1\).* PIE( |$)'
  else
    refute_line --regexp '\(FLAGS_1\).* PIE( |$)'
  fi
}
@test "every deliverable is position-independent: a PIE program, or a shared library that is no executable" { each position_independent; }

soname_listed() {
  told dynamic
  if [[ -n $soname ]]; then
    assert_line --regexp "\(SONAME\).*\[$soname\]$"
  else
    refute_line --partial "(SONAME)"
  fi
}
@test "every deliverable's SONAME is the one listed for a library, none for a program" { each soname_listed; }

no_symbol_versions() {
  told versions
  refute_line --partial "Version definition"
}
@test "no deliverable's exports carry symbol versions (no version definitions)" { each no_symbol_versions; }

bound_at_load() {
  told dynamic
  assert_line --regexp '\(FLAGS\).* BIND_NOW( |$)'
  assert_line --regexp '\(FLAGS_1\).* NOW( |$)'
}
@test "every import of every deliverable is bound at load (BIND_NOW, FLAGS_1 NOW)" { each bound_at_load; }

relro() {
  told segments
  assert_line --partial GNU_RELRO
}
@test "every deliverable's relocated data is made read-only once loaded (GNU_RELRO)" { each relro; }

no_text_relocations() {
  told dynamic
  refute_line --partial TEXTREL
}
@test "no deliverable has text relocations" { each no_text_relocations; }

stack_not_executable() {
  told segments
  assert_line --regexp 'GNU_STACK.* RW  '
}
@test "no deliverable's stack is executable" { each stack_not_executable; }

# A build-tree program finds the libraries it was linked against, and
# nothing else, wherever the generator put the two (a folder per
# configuration with a multi-config one): each run path entry, $ORIGIN
# being the file's own folder, is one of their folders. An empty entry
# would be the current folder.
is_linked_folder() { # FOLDER: whether it is one of linked_folders
  local linked_folder
  for linked_folder in "${linked_folders[@]}"; do
    [[ $1 == "$linked_folder" ]] && return 0
  done
  return 1
}
run_path_linked_only() {
  local linked_files library linked_folders=() run_path entries entry folder stray=()
  IFS=: read -ra linked_files <<<"$linked"
  for library in "${linked_files[@]}"; do
    linked_folders+=("$(realpath -m "$(dirname "$library")")")
  done
  while IFS= read -r run_path; do
    IFS=: read -ra entries <<<"$run_path:"
    for entry in "${entries[@]}"; do
      folder=$(realpath -m "${entry//\$ORIGIN/$(dirname "$file")}")
      [[ -n $entry ]] && is_linked_folder "$folder" || stray+=("'$entry'")
    done
  done < <(sed -n 's/.*(R\(UN\)\?PATH).*\[\(.*\)\]$/\2/p' "$answers/$deliverable.dynamic")
  ((${#stray[@]} == 0)) ||
    fail "run path entries beside the linked libraries' folders (${linked_folders[*]:-none}): ${stray[*]}"
}
@test "every deliverable's run path names only the folders of the libraries it was linked against" { each run_path_linked_only; }

# Exactly these, so no C++ runtime comes along.
needs_listed() {
  local actual
  actual=$(sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' "$answers/$deliverable.dynamic" | tr '\n' ' ')
  assert_equal "$(sorted_words "$actual")" "$(sorted_words "$needed")"
}
@test "every deliverable needs exactly the libraries listed" { each needs_listed; }

# Every import costs the loader a lookup at start, and an unexpected one is
# a change of behaviour: exactly these, the start files' weak ones included,
# beside formatted output and the stack protector's __stack_chk_fail, where
# the compiler sets a canary (clang does in main around glibc 2.41's
# fortified printf).
imports_listed() {
  program_only "imports" || return 0
  local other
  other=$(grep -Ev "$formatted|^(stdout|stderr|__stack_chk_fail)$" "$answers/$deliverable.imports" | tr '\n' ' ')
  assert_equal "$(sorted_words "$other")" "$(sorted_words "$imports_expected")"
}
@test "a program imports exactly those listed, beside formatted output and the stack protector's" { each imports_listed; }

printing_fortified() {
  program_only "the imports of formatted output" || return 0
  [[ -n $fortify ]] || { not_read "no fortification declared for this build"; return 0; }
  local wanted=$fortify printing glibc
  printing=$(grep -E "$formatted" "$answers/$deliverable.imports" | tr '\n' ' ')
  # Which C library fortifies printf in C++ for clang: cmake/Hardening.cmake.
  glibc=$(getconf GNU_LIBC_VERSION | awk '{print $2}')
  told producers
  if [[ $output == *clang* && $fortify == [23] &&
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
@test "a program's formatted output is fortified as the build declares" { each printing_fortified; }

# With macro debug info (-g3), each unit says the level it was compiled at.
fortify_level() {
  [[ $fortify == [23] ]] || { not_read "no fortification level declared for this build (${fortify:-none declared})"; return 0; }
  grep -q '\.debug_macro' "$answers/$deliverable.sections" ||
    { not_read "no macro debug info (-g3) in this build: the level is not recorded"; return 0; }
  local levels
  levels=$(readelf --debug-dump=macro "$file" 2>/dev/null |
    sed -n 's/.*macro : _FORTIFY_SOURCE \([0-9]\).*/\1/p' | sort -u | tr '\n' ' ')
  assert_equal "$levels" "$fortify "
}
@test "each unit was compiled at the declared _FORTIFY_SOURCE level, as its macro debug info says" { each fortify_level; }

# Each listed function pushes %rbp first (after its endbr64, which the
# objects' note answers for) and points it at its frame before it calls
# anything (the compiler may schedule an instruction in between), so that
# an unwinder walking frame pointers finds its caller.
frames_kept() {
  [[ -n $frames ]] || { not_read "no function is listed whose frame an unwinder must find"; return 0; }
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
@test "the functions that call into the C library keep their frames for unwinders" { each frames_kept; }

# Own objects: full control-flow protection, as the note that the linker
# and the loader read says.
objects_marked() {
  local own_objects object unmarked=""
  IFS=: read -ra own_objects <<<"$objects"
  ((${#own_objects[@]} > 0)) || fail "QUARN_DELIVERABLE_OBJECTS_$deliverable names no object"
  for object in "${own_objects[@]}"; do
    grep -q 'x86 feature: IBT, SHSTK' <<<"$(readelf -nW "$object")" || unmarked+=" $(basename "$object")"
  done
  [[ -z $unmarked ]] || fail "no x86 feature note IBT, SHSTK in:$unmarked"
}
@test "each deliverable's own objects are marked for IBT and SHSTK" { each objects_marked; }

# No state of its own: no writable data at all in the own code (what the
# linked file has beside it is the C library's start files').
no_writable_data() {
  local own_objects object writable found=""
  IFS=: read -ra own_objects <<<"$objects"
  ((${#own_objects[@]} > 0)) || fail "QUARN_DELIVERABLE_OBJECTS_$deliverable names no object"
  for object in "${own_objects[@]}"; do
    writable=$(readelf -SW "$object" | awk '
      /^ *\[ *[0-9]+\]/ {sub(/^ *\[ *[0-9]+\] */, ""); if ($7 ~ /W/ && $7 ~ /A/ && $5 !~ /^0+$/) printf "%s ", $1}')
    [[ -z $writable ]] || found+=" $(basename "$object"): $writable"
  done
  [[ -z $found ]] || fail "writable data in:$found"
}
@test "no deliverable's own object has writable data" { each no_writable_data; }

producer_named() {
  told producers
  refute_output ""
}
@test "every deliverable's debug info names its compiler (DW_AT_producer)" { each producer_named; }

switches_hardened() {
  switches_recorded || return 0
  local pic switch producer missing=""
  [[ $kind == program ]] && pic=-fPIE || pic=-fPIC
  told producers
  for switch in "-fstack-protector-(strong|all)" -fstack-clash-protection "$pic"; do
    for producer in "${lines[@]}"; do
      [[ $producer =~ \ $switch(\ |$) ]] || { missing+=" $switch" && break; }
    done
  done
  [[ -z $missing ]] || fail "$(printf '%s\n' "compiled without:$missing; the compilers recorded:" "$output")"
}
@test "every deliverable's own code was compiled with the stack protector, stack clash protection and position independence" { each switches_hardened; }

optimisation_level() {
  switches_recorded || return 0
  local producer words word level levels=""
  told producers
  # The last -O recorded decides; none at all is GCC's -O0.
  for producer in "${lines[@]}"; do
    read -ra words <<<"$producer"
    level=-O0
    for word in "${words[@]}"; do
      [[ $word != -O* ]] || level=$word
    done
    levels+="$level"$'\n'
  done
  levels=$(printf '%s' "$levels" | sort -u | tr '\n' ' ')
  [[ -n $optimisation ]] || { not_read "no optimisation declared for this build (found: $levels)"; return 0; }
  assert_equal "$levels" "$optimisation "
}
@test "every deliverable's own code was compiled at the declared optimisation level" { each optimisation_level; }
