# SPDX-License-Identifier: MIT
# The built deliverables, read with the platform's own tools: what each
# promises of hardening, needed libraries, imports and exports,
# control-flow protection, frames kept for unwinders, no writable data of
# its own, debug info, the switches its own code was compiled with, and
# what the build declares of it: its optimisation level and its
# fortification. Each check reads every deliverable in turn and names each
# one that fails it.
#
#   QUARN_DELIVERABLES           the build's list of deliverables: a folder
#                                each, written by cmake/Deliverables.cmake,
#                                which says what each fact file holds
#   QUARN_EXPECT_OPTIMISATION    -O0, -O2, -O3 or -Os, and
#   QUARN_EXPECT_FORTIFY         none, 2 or 3: what the build's preset
#                                declares; a build that declares nothing
#                                has them not read
load ../support/quarn

list=${QUARN_DELIVERABLES:-}
optimisation=${QUARN_EXPECT_OPTIMISATION:-} fortify=${QUARN_EXPECT_FORTIFY:-}
deliverables=()
for folder in "$list"/*/; do
  [[ -f $folder/kind ]] && deliverables+=("$(basename "$folder")")
done
# The C library's start files import these in every program, weak or not.
start_files="__libc_start_main __cxa_finalize __gmon_start__ _ITM_deregisterTMCloneTable _ITM_registerTMCloneTable"

# What the platform's tools say of each deliverable, and what it declares,
# sorted, asked once for the file: $answers/NAME.WHAT.
answers=$BATS_FILE_TMPDIR
setup_file() {
  local name file fact
  for name in "${deliverables[@]}"; do
    for fact in needs imports exports; do
      sorted <"$list/$name/$fact" >"$answers/$name.declared-$fact"
    done
    command -v readelf >/dev/null && command -v nm >/dev/null || continue
    file=$(<"$list/$name/file")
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
    # Its own exports carry no version; what a program defines with one is
    # the C library's data, copied in for it (stdout).
    nm -D --defined-only "$file" | awk '$3 !~ /@/ {print $3}' >"$answers/$name.exports"
  done
}
setup() {
  ((${#deliverables[@]} > 0)) || fail "QUARN_DELIVERABLES lists no deliverable: '$list'"
  need readelf binutils
  need objdump binutils
  need nm binutils
}

# every FACT: FACT, a function below, holds for every deliverable. It runs
# with the deliverable's facts set (name, kind, file, soname, the arrays
# objects, linked and frames, and needs, imports and exports as sorted
# words), and says what it found where it does not hold. The check fails
# naming each deliverable that FACT fails for.
every() {
  local name said failed=""
  for name in "${deliverables[@]}"; do
    said=$(facts_of "$name" && "$1" 2>&1) || failed+="$name: ${said:-fails, saying nothing}"$'\n'
  done
  [[ -z $failed ]] || fail "$failed"
}
facts_of() { # NAME
  name=$1 kind="" file="" soname="" needs="" imports="" exports=""
  read -r kind <"$list/$name/kind" || true
  read -r file <"$list/$name/file" || true
  read -r soname <"$list/$name/soname" || true
  mapfile -t objects <"$list/$name/objects"
  mapfile -t linked <"$list/$name/linked"
  mapfile -t frames <"$list/$name/frames"
  read -r needs <"$answers/$name.declared-needs" || true
  read -r imports <"$answers/$name.declared-imports" || true
  read -r exports <"$answers/$name.declared-exports" || true
  [[ -f $file ]] || { echo "no such built file: '$file'"; return 1; }
}
# The lines on standard input, sorted, as words on one line.
sorted() { sort | paste -sd ' '; }
told() { cat "$answers/$name.$1"; }
# A fact that does not concern this deliverable, or that this build does
# not declare or record, is not read, as a note in the output: the check
# holds, saying why it read nothing.
not_read() { echo "# not read: $name: $1" >&3; }
# has WHAT REGEX: whether the tool's answer WHAT has a line that REGEX
# matches; says so where it has none.
has() { grep -Eq -- "$2" "$answers/$name.$1" || { echo "no line matching '$2' in:"; told "$1"; return 1; }; }
has_no() { ! grep -E -- "$2" "$answers/$name.$1" || { echo "the lines above match '$2'"; return 1; }; }

# GCC records the switches in the debug info; clang records none (its
# record would carry the build paths).
switches_recorded() {
  [[ -s $answers/$name.producers ]] ||
    { not_read "no debug info names the compiler: the switches are not recorded"; return 1; }
  ! grep -q clang "$answers/$name.producers" ||
    { not_read "built by clang, which records no switches: the switches and the optimisation are not read"; return 1; }
}
# The program's imports of formatted output: their names, and whether it
# takes the standard streams by name, are the compiler's and the
# fortification's to decide.
formatted='^(__)?v?[fs]?n?printf(_chk)?$'

position_independent() {
  has header 'Type:[[:space:]]*DYN' || return
  if [[ $kind == program ]]; then
    has dynamic '\(FLAGS_1\).* PIE( |$)'
  else
    has_no dynamic '\(FLAGS_1\).* PIE( |$)'
  fi
}
@test "every deliverable is position-independent: a PIE program, or a shared library that is no executable" {
  every position_independent
}

soname_listed() {
  if [[ -n $soname ]]; then
    has dynamic "\(SONAME\).*\[$soname\]$"
  else
    has_no dynamic '\(SONAME\)'
  fi
}
@test "every deliverable's SONAME is the build's, and a program has none" { every soname_listed; }

no_symbol_versions() { has_no versions 'Version definition'; }
@test "no deliverable's exports carry symbol versions (no version definitions)" { every no_symbol_versions; }

bound_at_load() { has dynamic '\(FLAGS\).* BIND_NOW( |$)' && has dynamic '\(FLAGS_1\).* NOW( |$)'; }
@test "every import of every deliverable is bound at load (BIND_NOW, FLAGS_1 NOW)" { every bound_at_load; }

relro() { has segments GNU_RELRO; }
@test "every deliverable's relocated data is made read-only once loaded (GNU_RELRO)" { every relro; }

no_text_relocations() { has_no dynamic TEXTREL; }
@test "no deliverable has text relocations" { every no_text_relocations; }

stack_not_executable() { has segments 'GNU_STACK.* RW  '; }
@test "no deliverable's stack is executable" { every stack_not_executable; }

# A build-tree program finds the libraries it was linked against, and
# nothing else, wherever the generator put the two (a folder per
# configuration with a multi-config one): each run path entry, $ORIGIN
# being the file's own folder, is one of their folders. An empty entry
# would be the current folder.
run_path_linked_only() {
  local library allowed=() run_path entries entry folder stray=()
  for library in "${linked[@]}"; do
    allowed+=("$(realpath -m "$(dirname "$library")")")
  done
  while IFS= read -r run_path; do
    IFS=: read -ra entries <<<"$run_path:"
    for entry in "${entries[@]}"; do
      folder=$(realpath -m "${entry//\$ORIGIN/$(dirname "$file")}")
      [[ -n $entry ]] && printf '%s\n' "${allowed[@]}" | grep -qxF -- "$folder" || stray+=("'$entry'")
    done
  done < <(sed -n 's/.*(R\(UN\)\?PATH).*\[\(.*\)\]$/\2/p' "$answers/$name.dynamic")
  ((${#stray[@]} == 0)) ||
    { echo "run path entries beside the linked libraries' folders (${allowed[*]:-none}): ${stray[*]}"; return 1; }
}
@test "every deliverable's run path names only the folders of the libraries it was linked against" {
  every run_path_linked_only
}

# Exactly these, so no C++ runtime comes along.
needs_listed() {
  local actual
  actual=$(sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' "$answers/$name.dynamic" | sorted)
  [[ $actual == "$needs" ]] || { echo "needs: $actual; declared: $needs"; return 1; }
}
@test "every deliverable needs exactly the libraries that it declares" { every needs_listed; }

# Every import costs the loader a lookup at start, and an unexpected one is
# a change of behaviour: exactly these, the start files' included, beside
# formatted output and the stack protector's __stack_chk_fail, where the
# compiler sets a canary (clang does in main around glibc 2.41's fortified
# printf).
imports_listed() {
  [[ $kind == program ]] || { not_read "a library: its imports are the C library's heap functions, not listed"; return 0; }
  local actual expected
  actual=$(grep -Ev "$formatted|^(stdout|stderr|__stack_chk_fail)$" "$answers/$name.imports" | sorted)
  # shellcheck disable=SC2086 # the words of each
  expected=$(printf '%s\n' $start_files $imports | sorted)
  [[ $actual == "$expected" ]] || { echo "imports: $actual; declared: $expected"; return 1; }
}
@test "a program imports exactly what it declares, beside the start files', formatted output and the stack protector's" {
  every imports_listed
}

exports_listed() {
  local actual
  actual=$(sorted <"$answers/$name.exports")
  [[ $actual == "$exports" ]] || { echo "exports: ${actual:-none}; declared: ${exports:-none}"; return 1; }
}
@test "every deliverable exports exactly what it declares, and a program nothing" { every exports_listed; }

printing_fortified() {
  [[ $kind == program ]] || { not_read "a library: no formatted output"; return 0; }
  [[ -n $fortify ]] || { not_read "no fortification declared for this build"; return 0; }
  local wanted=$fortify printing glibc
  printing=$(grep -E "$formatted" "$answers/$name.imports" | tr '\n' ' ')
  # Which C library fortifies printf in C++ for clang: cmake/Hardening.cmake.
  glibc=$(getconf GNU_LIBC_VERSION | awk '{print $2}')
  if grep -q clang "$answers/$name.producers" && [[ $fortify == [23] &&
    $(printf '%s\n' 2.40 "$glibc" | sort -V | head -n 1) != 2.40 ]]; then
    echo "# note: clang with glibc $glibc cannot fortify printf in C++ (glibc 2.40 and later can): expected unfortified" >&3
    wanted=none
  fi
  [[ -n $printing ]] || { echo "no formatted output among the imports"; return 1; }
  case $wanted in
    2 | 3) [[ $printing =~ ^([^ ]+_chk )+$ ]] || { echo "fortified: only __*printf_chk expected, found: $printing"; return 1; } ;;
    none) [[ $printing != *_chk* ]] || { echo "unfortified expected, found: $printing"; return 1; } ;;
    *) echo "QUARN_EXPECT_FORTIFY is none, 2 or 3, not '$fortify'"; return 1 ;;
  esac
}
@test "a program's formatted output is fortified as the build declares" { every printing_fortified; }

# With macro debug info (-g3), each unit says the level it was compiled at.
fortify_level() {
  [[ $fortify == [23] ]] || { not_read "no fortification level declared for this build (${fortify:-none declared})"; return 0; }
  grep -q '\.debug_macro' "$answers/$name.sections" ||
    { not_read "no macro debug info (-g3) in this build: the level is not recorded"; return 0; }
  local levels
  levels=$(readelf --debug-dump=macro "$file" 2>/dev/null |
    sed -n 's/.*macro : _FORTIFY_SOURCE \([0-9]\).*/\1/p' | sort -u | paste -sd ' ')
  [[ $levels == "$fortify" ]] || { echo "_FORTIFY_SOURCE levels: $levels; declared: $fortify"; return 1; }
}
@test "each unit was compiled at the declared _FORTIFY_SOURCE level, as its macro debug info says" { every fortify_level; }

# Each function that must keep its frame pushes %rbp first (after its
# endbr64, which the objects' note answers for) and points it at its frame
# before it calls anything (the compiler may schedule an instruction in
# between), so that an unwinder walking frame pointers finds its caller.
frames_kept() {
  ((${#frames[@]} > 0)) || { not_read "declares no function whose frame an unwinder must find"; return 0; }
  local symbol prologue lost=""
  for symbol in "${frames[@]}"; do
    prologue=$(objdump -d --no-show-raw-insn --disassemble="$symbol" "$file" |
      awk -v s="<$symbol>:" '$2 == s {on = 1; next} on && /^$/ {exit}
        on {sub(/^[^\t]*\t/, ""); gsub(/ +/, " "); if ($1 == "call" || $1 == "jmp") exit; printf "%s; ", $0}')
    grep -Eq '^(endbr64 ?; )?push %rbp; (.*; )?mov %rsp,%rbp; ' <<<"$prologue" ||
      lost+="$symbol: $prologue"$'\n'
  done
  [[ -z $lost ]] || { printf 'no frame kept before the first call:\n%s' "$lost"; return 1; }
}
@test "the functions that call into the C library keep their frames for unwinders" { every frames_kept; }

# Own objects: full control-flow protection, as the note that the linker
# and the loader read says.
objects_marked() {
  local object unmarked=""
  ((${#objects[@]} > 0)) || { echo "the build lists none of its objects"; return 1; }
  for object in "${objects[@]}"; do
    readelf -nW "$object" | grep -q 'x86 feature: IBT, SHSTK' || unmarked+=" $(basename "$object")"
  done
  [[ -z $unmarked ]] || { echo "no x86 feature note IBT, SHSTK in:$unmarked"; return 1; }
}
@test "each deliverable's own objects are marked for IBT and SHSTK" { every objects_marked; }

# No state of its own: no writable data at all in the own code (what the
# linked file has beside it is the C library's start files').
no_writable_data() {
  local object writable found=""
  ((${#objects[@]} > 0)) || { echo "the build lists none of its objects"; return 1; }
  for object in "${objects[@]}"; do
    writable=$(readelf -SW "$object" | awk '
      /^ *\[ *[0-9]+\]/ {sub(/^ *\[ *[0-9]+\] */, ""); if ($7 ~ /W/ && $7 ~ /A/ && $5 !~ /^0+$/) printf "%s ", $1}')
    [[ -z $writable ]] || found+=" $(basename "$object"): $writable"
  done
  [[ -z $found ]] || { echo "writable data in:$found"; return 1; }
}
@test "no deliverable's own object has writable data" { every no_writable_data; }

producer_named() { [[ -s $answers/$name.producers ]] || { echo "no DW_AT_producer of GCC or clang"; return 1; }; }
@test "every deliverable's debug info names its compiler (DW_AT_producer)" { every producer_named; }

switches_hardened() {
  switches_recorded || return 0
  local pic switch missing=""
  [[ $kind == program ]] && pic=-fPIE || pic=-fPIC
  for switch in "-fstack-protector-(strong|all)" -fstack-clash-protection "$pic"; do
    # Every unit, each line of the answer, has the switch.
    ! grep -Ev " $switch( |$)" "$answers/$name.producers" >/dev/null || missing+=" $switch"
  done
  [[ -z $missing ]] || { echo "compiled without:$missing; the compilers recorded:"; told producers; return 1; }
}
@test "every deliverable's own code was compiled with the stack protector, stack clash protection and position independence" {
  every switches_hardened
}

optimisation_level() {
  switches_recorded || return 0
  local levels
  # The last -O recorded decides; none at all is GCC's -O0.
  levels=$(awk '{level = "-O0"; for (i = 1; i <= NF; i++) if ($i ~ /^-O/) level = $i; print level}' \
    "$answers/$name.producers" | sort -u | paste -sd ' ')
  [[ -n $optimisation ]] || { not_read "no optimisation declared for this build (found: $levels)"; return 0; }
  [[ $levels == "$optimisation" ]] || { echo "compiled at: $levels; declared: $optimisation"; return 1; }
}
@test "every deliverable's own code was compiled at the declared optimisation level" { every optimisation_level; }
