# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# What each memory checker's test file loads (`load checker`): a library
# user's small program, misuse.c, built and run by the commands of
# orvek_memory(3), as typed, in a folder of the user's own against the
# installed build; and one matcher, LLVM's FileCheck, of what the checker
# must report. The lines that a report must hold stand as FileCheck
# directives in the comments of the test file itself, one prefix a case,
# beside the @test that runs it.
#
#   checker_setup               for setup, after the tool's own needs:
#                               needs the compiler (QUARN_COMPILER: cc, by
#                               default, or clang, which replaces `cc` in
#                               the page's commands), pkg-config, man and
#                               FileCheck; points pkg-config and the loader
#                               at the installed build; sets the page's
#                               plain build command (`build`, run by this
#                               file) and the commands that the page says
#                               the test file runs (`commands`, in the
#                               page's order). A need skips each check: bats
#                               before 1.9 cannot skip from setup_file.
#   run_case CASE [COMMAND]...  writes the user's prog.c for CASE (misuse.c
#                               with MISUSE_CASE defined on a first line of
#                               its own, so that it runs as a plain ./a.out),
#                               builds it by the page's plain build, and
#                               runs each COMMAND in turn, by default the
#                               file's own commands; each command bounded
#                               by `timeout 300`. Sets `statuses` (each
#                               command's, the build's first), `status` and
#                               `output` (the last one's status and
#                               standard output), and the report: what the
#                               commands printed, both streams, but the
#                               plain build's
#   run_case_built_by CASE COMMAND...
#                               run_case, where the first COMMAND builds
#                               prog.c itself (the sanitizers' commands)
#   check_report PREFIX...      FileCheck reads the report against the test
#                               file's lines of those prefixes; NAME_LINE
#                               is the line of prog.c that misuse.c marks
#                               `/* line: NAME */`
#   check_optimised_report PREFIX
#                               check_report, with PREFIX-OPTIMISED or
#                               PREFIX-UNOPTIMISED as well, for where a node
#                               lands: as the library's build declares
#                               (QUARN_EXPECT_OPTIMISATION, -O0 or not),
#                               and either where it declares nothing
#   check_output PREFIX         the last command's standard output is the
#                               lines of PREFIX, whole, and nothing else
#   assert_status N STATUS      the Nth command run ended with STATUS; the
#                               page's plain build is the first, so a
#                               tool's own first command is the second
#   refute_status N STATUS      ... with another status
#
# Each failure shows the commands as typed, with their statuses, and the
# whole report.
#
# Conventions of the lines, for a reader of each tool's file:
#   `PREFIX-NOT` between a heading and a frame keeps the frame in that
#   section. `{{[[:cntrl:]]}}` is a line break: FileCheck reads `^` at the
#   end of its last match too, so a line is found by the break before it.
#   `{{[[:cntrl:]] *[^ #[:cntrl:]]}}` (the sanitizers, gdb) and
#   `{{[[:cntrl:]]==[0-9]+== [^ab]}}` (valgrind: a line other than
#   "at 0x..." or "by 0x...") are lines that are no frame.
#   `prog.c:[[POP_LINE]]{{[: ]|$}}` ends the line's number: clang adds the
#   column.
# shellcheck source=../support/quarn.bash
source "${BASH_SOURCE[0]%/*}/../support/quarn.bash"

checker_setup() {
  local here=tests/checkers known=$BATS_FILE_TMPDIR/checker
  need_compiler "${QUARN_COMPILER:-cc}"
  need pkg-config pkgconf
  need man man-db
  need llvm-config llvm-dev
  use_installed
  unset ASAN_OPTIONS LSAN_OPTIONS TSAN_OPTIONS UBSAN_OPTIONS
  # The page, rendered once a file.
  if [[ ! -e $known.commands ]]; then
    llvm-config --bindir >"$known.bindir"
    page_runs >"$known.page"
    commands_run_by "$here/checker.bash" <"$known.page" | as_typed >"$known.build"
    commands_run_by "$here/${BATS_TEST_FILENAME##*/}" <"$known.page" | as_typed >"$known.commands"
  fi
  filecheck=$(<"$known.bindir")/FileCheck
  [[ -x $filecheck ]] || missing "FileCheck is not installed (Debian: llvm-dev)"
  build=$(<"$known.build")
  [[ -n $build ]] || fail "orvek_memory(3) names $here/checker.bash as the runner of no command"
  mapfile -t commands <"$known.commands"
}
# With clang, the page's `cc` is `clang`.
as_typed() {
  local compiler=${QUARN_COMPILER:-cc}
  sed "s/^cc /${compiler//\//\\/} /"
}
run_case() {
  local misuse=$1
  shift
  if (($# == 0)); then
    ((${#commands[@]} > 0)) ||
      fail "orvek_memory(3) names tests/checkers/${BATS_TEST_FILENAME##*/} as the runner of no command"
    set -- "${commands[@]}"
  fi
  run_case_built_by "$misuse" "$build" "$@"
}
run_case_built_by() {
  local misuse=$1 command user=$BATS_TEST_TMPDIR/user log=$BATS_TEST_TMPDIR/log
  shift
  report=$BATS_TEST_TMPDIR/report
  mkdir -p "$user"
  { printf '#define MISUSE_CASE "%s"\n' "$misuse"; cat "$BATS_TEST_DIRNAME/misuse.c"; } >"$user/prog.c"
  rm -f "$user/a.out"
  : >"$report"
  statuses=() typed=()
  for command in "$@"; do
    [[ -n $command ]] || fail "orvek_memory(3) gives ${#commands[@]} commands run by ${BATS_TEST_FILENAME##*/}, fewer than it runs"
    status=0
    (cd "$user" && timeout 300 bash -c "$command") >"$log.out" 2>"$log.err" || status=$?
    statuses+=("$status")
    typed+=("\$ $command    # status $status")
    output=$(<"$log.out")
    if [[ $command != "$build" ]]; then
      cat "$log.err" "$log.out" >>"$report"
    fi
    [[ -e $user/a.out ]] && continue
    cat "$log.err" "$log.out"
    if [[ ${QUARN_COMPILER:-cc} == *clang* ]] && grep -q 'libclang_rt\|cannot find.*clang_rt' "$log.err"; then
      missing "clang's sanitizer runtime is not installed (Debian: libclang-rt-dev)"
    fi
    fail "the page's command did not build the user's program: $command"
  done
  # Each line that misuse.c marks, as a FileCheck variable.
  local defined
  defined=$(awk 'match($0, /\/\* line: [A-Z_]+ \*\//) {
      name = substr($0, RSTART + 9, RLENGTH - 12)
      if (name in line) twice = name
      line[name] = NR }
    END {
      if (twice != "") { print "misuse.c marks " twice " on two lines"; exit 1 }
      for (name in line) print "-D" name "_LINE=" line[name] }' "$user/prog.c") || fail "$defined"
  marks=()
  [[ -z $defined ]] || mapfile -t marks <<<"$defined"
}
show_run() {
  printf -- '--- as typed, in the user'\''s folder:\n'
  printf '%s\n' "${typed[@]}"
  printf -- '--- the report:\n'
  cat "$report"
  printf -- '--- end of the report\n'
}
# file_check PREFIXES INPUT [OPTION]...: FileCheck's own message on a
# failure, in `checked`.
file_check() {
  local prefixes=$1 input=$2
  shift 2
  checked=$("$filecheck" --check-prefixes="$prefixes" --input-file="$input" --dump-input=fail \
    "$@" "$BATS_TEST_FILENAME" "${marks[@]}" 2>&1)
}
check_report() {
  local prefixes
  prefixes=$(IFS=,; echo "$*")
  file_check "$prefixes" "$report" && return
  printf '%s\n' "$checked"
  show_run
  fail "the report does not show what the lines of $prefixes say"
}
check_optimised_report() {
  local optimised="$1,$1-OPTIMISED" unoptimised="$1,$1-UNOPTIMISED" first
  case ${QUARN_EXPECT_OPTIMISATION:-} in
    -O0) check_report "$unoptimised" ;;
    "")
      file_check "$optimised" "$report" && return
      first=$checked
      file_check "$unoptimised" "$report" && return
      printf 'Optimised:\n%s\nUnoptimised:\n%s\n' "$first" "$checked"
      show_run
      fail "the report shows neither the optimised library's lines ($optimised) nor the unoptimised one's ($unoptimised); the build declares no optimisation" ;;
    *) check_report "$optimised" ;;
  esac
}
check_output() {
  printf '%s\n' "$output" >"$BATS_TEST_TMPDIR/output"
  file_check "$1" "$BATS_TEST_TMPDIR/output" --match-full-lines --implicit-check-not='{{.}}' && return
  printf '%s\n' "$checked"
  show_run
  fail "the output is not the lines of $1 alone"
}
assert_status() {
  [[ ${statuses[$1 - 1]} == "$2" ]] && return
  show_run
  fail "command $1 ended with status ${statuses[$1 - 1]}, where $2 was expected"
}
refute_status() {
  [[ ${statuses[$1 - 1]} != "$2" ]] && return
  show_run
  fail "command $1 ended with status $2"
}
