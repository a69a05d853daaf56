#!/bin/bash
# SPDX-License-Identifier: MIT
# A library user's view of the memory checkers: a small C program, built
# and run under each checker by the commands of orvek_memory(3), as typed,
# in a folder of the user's own against the installed library (with clang,
# the page's `cc` is `clang`). Each case is the user's prog.c: misuse.c
# with the case defined on a first line of its own, to run as a plain
# ./a.out. Each report must name the user's own functions in the section
# of the report where they belong, and the user's line where the tool
# gives one.
#
#   user_reports.sh CHECKER COMPILER ROOT LIBDIR PAGE [--instrumented] [--optimisation LEVEL]
#
# CHECKER: asan, tsan (the sanitizers); memcheck, helgrind, drd, massif
# (valgrind); heaptrack; mtrace (the C library's malloc tracer); efence,
# duma (Electric Fence, DUMA); glibc (the C library alone); fiu (fiu-run
# making malloc() fail, for the user's out-of-memory paths).
# ROOT, LIBDIR: the build under test, installed staged below ROOT with its
# library in ROOT/LIBDIR (the installed_for_tests fixture); PAGE, its
# orvek_memory(3).
# --instrumented: the library itself was built for ThreadSanitizer, so its
# callers' frames show too; the page's commands for it find it in
# $HOME/orvek-tsan.
# --optimisation: the level that the library's build declares. Optimised,
# pop hands its call on to malloc, so the heap profilers and the malloc
# tracer put a node on the user's function that popped it; unoptimised
# (-O0), pop calls malloc itself and they put it on pop, with the user's
# function one frame below. A build that declares nothing has that first
# frame not read.
set -uo pipefail
checker=$1 compiler=$2 installed=$3 libdir=$4 page=$5
shift 5
library_build=plain optimisation=""
while (($#)); do
  case $1 in
    --instrumented) library_build=instrumented ;;
    --optimisation) optimisation=$2; shift ;;
    *) echo "unknown option $1"; exit 2 ;;
  esac
  shift
done
here=$(dirname "$0")
# shellcheck source=../support/expect.sh
source "$here/../support/expect.sh"
# shellcheck source=../support/page.sh
source "$here/../support/page.sh"
need_compiler "$compiler"
need pkg-config pkgconf
need man man-db
# need_library LIBRARY DEBIAN_PACKAGE: a library for the loader to preload.
need_library() {
  grep -q "^[[:space:]]*$1 " <<<"$("$(command -v ldconfig || echo /sbin/ldconfig)" -p)" ||
    skip_or_fail "$1 is not installed (Debian: $2)"
}
case $checker in
  memcheck | helgrind | drd) need valgrind valgrind ;;
  massif) need valgrind valgrind; need ms_print valgrind ;;
  heaptrack) need heaptrack heaptrack; need heaptrack_print heaptrack ;;
  mtrace) need mtrace libc-devtools ;;
  efence) need gdb gdb; need_library libefence.so.0 electric-fence ;;
  duma) need gdb gdb; need duma duma ;;
  fiu) need gdb gdb; need fiu-run fiu-utils ;;
esac
# clang's sanitizers name functions through the symbolizer; without it their
# reports carry addresses alone.
[[ $compiler == clang* && $checker == [at]san ]] && need llvm-symbolizer llvm
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

use_installed "$installed" "$libdir" "$work"
unset ASAN_OPTIONS LSAN_OPTIONS TSAN_OPTIONS UBSAN_OPTIONS
# The page's commands: how the user's program is built (and run, for the
# sanitizers), then how the checker runs it; with clang, `cc` is `clang`.
run=()
# commands KEY...: the page's commands that begin with each KEY, added to run.
commands() {
  local key command
  for key in "$@"; do
    command=$(page_command "$page" "$key") || exit 1
    run+=("$command")
  done
}
case $checker:$library_build in
  asan:*) commands "cc -g -fsanitize=address " ;;
  tsan:plain) commands "cc -g -fsanitize=thread prog.c \$(pkg-config " ;;
  tsan:instrumented)
    commands "cc -g -fsanitize=thread prog.c \$(PKG_CONFIG_PATH="
    export HOME=$work/home
    mkdir "$HOME" && ln -s "$installed" "$HOME/orvek-tsan" ;;
  memcheck:*) commands "cc -g prog.c " "valgrind --leak-check=full " ;;
  helgrind:* | drd:* | massif:*) commands "cc -g prog.c " "valgrind --tool=$checker " ;;
  heaptrack:*) commands "cc -g prog.c " "heaptrack " ;;
  mtrace:*) commands "cc -g prog.c " "MALLOC_TRACE=" "mtrace " ;;
  efence:*) commands "cc -g prog.c " "EF_ALIGNMENT=1 " "gdb -batch -ex 'set environment EF_ALIGNMENT=1' " ;;
  duma:*) commands "cc -g prog.c " "DUMA_ALIGNMENT=1 " "gdb -batch -ex 'set environment DUMA_ALIGNMENT=1' " ;;
  # The C library alone: the program, run.
  glibc:*) commands "cc -g prog.c "; run+=(./a.out) ;;
  # A run that a signal ends leaves fiu-run's named pipes in $TMPDIR: the
  # test's own folder, removed with it.
  fiu:*) commands "cc -g prog.c " "fiu-run -x -c 'enable_random " "gdb -batch -ex 'set exec-wrapper fiu-run "
    at_random=${run[1]}
    all_failing=$(page_command "$page" "fiu-run -x -c 'enable name=") || exit 1
    export TMPDIR=$work ;;
  *) echo "unknown checker $checker"; exit 2 ;;
esac
[[ $compiler == cc ]] || run[0]=${run[0]/#cc /$compiler }
printf 'as typed: %s\n' "${run[@]}"

user=$work/user
mkdir "$user" || exit 1
# write_program CASE: the user's prog.c for CASE.
write_program() { { printf '#define MISUSE_CASE "%s"\n' "$1"; cat "$here/misuse.c"; } >"$user/prog.c"; }
write_program ""
report="" status=0 output=""
# run_case CASE [COMMAND]: the case built and run by the page's commands,
# or, given, by COMMAND after the build; each bounded, as heaptrack waits
# for ever on a program that never starts. What the last command printed
# on standard output is `output`, and its status `status`, each command's
# in `statuses`; the checker's report is what the commands printed after
# the build, both streams.
run_case() {
  local misuse=$1 command
  local -a commands=("${run[@]}")
  (($# < 2)) || commands=("${run[0]}" "$2")
  write_program "$misuse"
  rm -f "$user/a.out" "$work/report"
  statuses=()
  for command in "${commands[@]}"; do
    output=$(cd "$user" && timeout 300 bash -c "$command" 2>>"$work/report")
    status=$?
    statuses+=("$status")
    if [[ ! -e $user/a.out ]]; then
      cat "$work/report"
      if [[ $compiler == clang* && $checker == [at]san ]] && grep -q 'libclang_rt\|cannot find.*clang_rt' "$work/report"; then
        skip_or_fail "clang's sanitizer runtime is not installed (Debian: libclang-rt-dev)"
      fi
      fail "${commands[0]} builds the user's program"
      finish "$checker reports"
    fi
    [[ $command == "${commands[0]}" && $command != *'&& ./a.out' ]] && : >"$work/report"
    printf '%s\n' "$output" >>"$work/report"
  done
  report=$(cat "$work/report")
}
# The frames of the first section whose heading matches REGEX, after the
# first line that matches AFTER where one is given.
section() {
  awk -v heading="$1" -v after="${2:-}" '
    after != "" && !past {past = ($0 ~ after); next}
    !on && $0 ~ heading {on = 1; next}
    on && (/^ *#[0-9]+ / || /^==[0-9]+== +(at|by) 0x/) {print; seen = 1; next}
    on && seen {exit}' <<<"$report"
}
# Whether FRAMES name FUNCTION (ASan "#2 0x.. in f ", TSan "#2 f ", valgrind "by 0x..: f ").
names() { grep -Eq "(#[0-9]+ (0x[0-9a-f]+ in )?|(at|by) 0x[0-9A-F]+: )$2( |$)" <<<"$1"; }
# Whether FRAME names FUNCTION at line LINE of prog.c, as valgrind
# ("f (prog.c:12)") and gdb ("f (args) at /src/prog.c:12") put it.
at_line() { grep -Eq "[ :]$2 (\(.*\) at )?\(?(.*/)?prog\.c:$3\)?$" <<<"$1"; }
# The line of prog.c that holds TEXT, where a report must point.
line_of() { grep -nF -m1 -- "$1" "$user/prog.c" | cut -d: -f1; }
says() { grep -qF -- "$1" <<<"$report"; }
# check WHAT FRAMES FUNCTION...: the frames name every function given.
check() {
  local what=$1 frames=$2 function
  shift 2
  for function in "$@"; do
    expect "$what names $function" names "$frames" "$function"
  done
}
# lands ON_USER ON_POP: where the heap profilers and the tracer put a node,
# as the predicates on_user and on_pop read the report, each said as given:
# on the user's function that popped it, or, where the library is
# unoptimised, on orvek_memory_pop_node. A build that declares no
# optimisation may show either.
on_user_or_pop() { on_user || on_pop; }
lands() {
  case $optimisation in
    -O0) expect "$misuse: ... $2 (unoptimised library)" on_pop ;;
    "") expect "$misuse: ... $1, or $2 (no optimisation declared)" on_user_or_pop ;;
    *) expect "$misuse: ... $1" on_user ;;
  esac
}
pop_line=$(line_of 'char *node = orvek_memory_pop_node(&pool);')
push_line=$(line_of 'orvek_memory_push_node(&pool, node);')
write_line=$(line_of 'DELIBERATE_USE_AFTER_PUSH(node[0] = 1;)')
peak_line=$(line_of 'held[i] = orvek_memory_pop_node(&big_pool);')
unchecked_line=$(line_of 'node[NODE_SIZE - 1] = 1;')
# check_push HEADING WHAT: the race's push, as helgrind and DRD show it
# under HEADING: free() under the user's push, on the pushing thread.
check_push() {
  local frames
  frames=$(section "$1")
  check "$misuse: $2" "$frames" free user_gives_back user_pusher_thread
  expect "$misuse: ... at the user's push, line $push_line" at_line "$frames" user_gives_back "$push_line"
}
show_report_on_failure() { [[ $(failures_so_far) == "$before" ]] || printf -- '--- report of %s:\n%s\n' "$1" "$report"; }

for misuse in $(case $checker in
  asan) echo write-past use-after-push push-twice node-never-given-back pool-never-destroyed negative-size ;;
  tsan) echo race ;;
  memcheck) echo use-after-push node-never-given-back ;;
  helgrind | drd) echo race ;;
  massif | heaptrack) echo peak ;;
  mtrace) echo node-never-given-back ;;
  efence | duma) echo write-past use-after-push ;;
  glibc) echo push-twice ;;
  fiu) echo unchecked-node checked-node no-pool ;;
  esac); do
  before=$(failures_so_far)
  case $checker:$misuse in
    # Each of these runs the build and one command of the page.
    fiu:checked-node) run_case "$misuse" "$at_random" ;;
    fiu:no-pool) run_case "$misuse" "$all_failing" ;;
    *) run_case "$misuse" ;;
  esac
  case $checker:$misuse in
    asan:write-past)
      expect "$misuse: reported as a heap-buffer-overflow" says "ERROR: AddressSanitizer: heap-buffer-overflow"
      expect "$misuse: the first frame is the user's write" names "$(section '^WRITE of size' | head -n 1)" user_writes_past
      check "$misuse: 'allocated by'" "$(section '^allocated by thread')" user_takes_node ;;
    asan:use-after-push)
      expect "$misuse: reported as a heap-use-after-free" says "ERROR: AddressSanitizer: heap-use-after-free"
      expect "$misuse: the first frame is the user's write" names "$(section '^WRITE of size' | head -n 1)" user_writes_node
      check "$misuse: 'freed by'" "$(section '^freed by thread')" user_gives_back ;;
    asan:push-twice)
      expect "$misuse: reported as a double-free" says "ERROR: AddressSanitizer: attempting double-free"
      check "$misuse: the current stack" "$(section 'attempting double-free')" user_gives_back_again
      freed=$(section '^freed by thread')
      check "$misuse: 'freed by'" "$freed" user_gives_back
      expect "$misuse: 'freed by' is the first push, not the second" bash -c '! grep -q user_gives_back_again <<<"$1"' _ "$freed" ;;
    asan:node-never-given-back)
      expect "$misuse: one leak, a direct one" test "$(grep -c 'leak of' <<<"$report")" = 1
      check "$misuse: the direct leak of exactly the node size (37 bytes)" \
        "$(section '^Direct leak of 37 byte\(s\) in 1 object\(s\) allocated from:')" user_takes_node ;;
    asan:pool-never-destroyed)
      expect "$misuse: one leak, a direct one" test "$(grep -c 'leak of' <<<"$report")" = 1
      check "$misuse: the leaked pool record" "$(section '^Direct leak of')" orvek_memory_init user_makes_pool ;;
    asan:negative-size)
      # The surprise: by default AddressSanitizer stops a program that asks
      # for more than any heap has, instead of answering null.
      expect "$misuse: by default AddressSanitizer stops the program" test "$status" -ne 0
      expect "$misuse: ... reporting allocation-size-too-big" says "SUMMARY: AddressSanitizer: allocation-size-too-big"
      check "$misuse: ... at" "$(section 'exceeds maximum supported size')" user_takes_node
      run_case "$misuse" "$(page_command "$page" "ASAN_OPTIONS=allocator_may_return_null=1 ")"
      expect "$misuse: with allocator_may_return_null=1 the node is null, as documented" \
        test "$status:$output" = "0:null node" ;;
    tsan:race)
      expect "$misuse: reported as a data race" says "WARNING: ThreadSanitizer: data race"
      pushing=$(section '^  Write of size 8 at .* by thread T2:')
      check "$misuse: the push (free) on the pushing thread" "$pushing" user_pusher_thread
      if [[ $library_build == instrumented ]]; then
        check "$misuse: with the library built for ThreadSanitizer, the push" "$pushing" user_gives_back
      fi
      writing=$(section '^  Previous write of size 1 at .* by thread T1:')
      expect "$misuse: the first frame of the earlier access is the user's write" \
        names "$(head -n 1 <<<"$writing")" user_writes_node
      check "$misuse: the earlier write" "$writing" user_writer_thread ;;
    memcheck:use-after-push)
      expect "$misuse: reported as an invalid write" says "Invalid write of size 1"
      expect "$misuse: the first frame is the user's write" names "$(section 'Invalid write of size 1' | head -n 1)" user_writes_node
      check "$misuse: the free'd stack" "$(section 'is 0 bytes inside a block of size 37 free.d')" user_gives_back ;;
    memcheck:node-never-given-back)
      check "$misuse: the block definitely lost, of exactly the node size" \
        "$(section '37 bytes in 1 blocks are definitely lost')" user_takes_node
      expect "$misuse: one block lost, of 37 bytes" says "definitely lost: 37 bytes in 1 blocks"
      for kind in indirectly possibly; do
        expect "$misuse: nothing $kind lost" says "$kind lost: 0 bytes in 0 blocks"
      done
      expect "$misuse: nothing still reachable" says "still reachable: 0 bytes in 0 blocks"
      expect "$misuse: the leak is the only error" says "ERROR SUMMARY: 1 errors" ;;
    helgrind:race)
      pushing='^==[0-9]+== Possible data race during write of size [0-9]+ at 0x[0-9A-F]+ by thread'
      check_push "$pushing" "the push, a write to the node"
      frames=$(section '^==[0-9]+== This conflicts with a previous write of size [0-9]+ by thread' "$pushing")
      expect "$misuse: the earlier access is the user's write, line $write_line" \
        at_line "$(head -n 1 <<<"$frames")" user_writes_node "$write_line"
      check "$misuse: the earlier write" "$frames" user_writer_thread ;;
    drd:race)
      storing='^==[0-9]+== Conflicting store by thread [0-9]+ at 0x[0-9a-f]+ size 37$'
      check_push "$storing" "the push, a store to the whole node"
      frames=$(section 'Allocation context:$' "$storing")
      expect "$misuse: the node's allocation context is the user's pop, line $pop_line" \
        at_line "$frames" user_takes_node "$pop_line" ;;
    massif:peak)
      # The peak snapshot's allocation tree, whose first branch is the
      # biggest: all the nodes held, 10 x 100000 bytes.
      peak=$(sed -nE 's/^ *Detailed snapshots: \[(.*[ ,])?([0-9]+) \(peak\).*/\2/p' <<<"$report")
      tree=$(awk -v n="$peak" '$1 == n && $2 ~ /^[0-9,]+$/ {on = 1; next} on && /^-+$/ {exit} on && /^[| ]*->/' <<<"$report")
      branch=$(grep -E -m1 '^->[0-9.]+% \(1,000,000B\)' <<<"$tree")
      expect "$misuse: the peak (snapshot $peak) holds the nodes, 1,000,000 bytes, as its biggest branch" \
        test -n "$branch" -a "$(head -n 1 <<<"$tree")" = "$branch"
      on_user() { at_line "$branch" user_holds_nodes "$peak_line"; }
      on_pop() { grep -q ': orvek_memory_pop_node ' <<<"$branch" &&
        at_line "$(sed -n 2p <<<"$tree")" user_holds_nodes "$peak_line"; }
      lands "put on the user's function, line $peak_line" \
        "put on orvek_memory_pop_node, the user's function, line $peak_line, below it" ;;
    heaptrack:peak)
      # The first of the peak memory consumers: the function that asked the
      # heap, its line, then the calls that led to it.
      consumer=$(awk '/^PEAK MEMORY CONSUMERS$/ {on = 1; next} on && /^$/ {exit} on' <<<"$report")
      expect "$misuse: the peak consumer made the 10 calls that took the nodes" \
        grep -qE '^[0-9.]+[KMG]? peak memory consumed over 10 calls from$' <<<"$(head -n 1 <<<"$consumer")"
      on_user() { [[ $(sed -n 2,3p <<<"$consumer") =~ ^user_holds_nodes$'\n'"  at "(.*/)?prog\.c:$peak_line$ ]]; }
      on_pop() { [[ $(sed -n 2p <<<"$consumer") == orvek_memory_pop_node ]] &&
        grep -Eqx " +user_holds_nodes\| +at (.*/)?prog\.c:$peak_line" <<<"$(awk '
          /consumed over 10 calls from:$/ {getline called; getline at; print called "|" at; exit}' <<<"$consumer")"; }
      lands "which is the user's function, line $peak_line" \
        "which is orvek_memory_pop_node, called from the user's function, line $peak_line" ;;
    mtrace:node-never-given-back)
      rows=$(awk '/^ *Address +Size +Caller$/ {on = 1; next} on && /^0x/' <<<"$report")
      expect "$misuse: one block not freed, of the node size (0x25)" grep -Eqx '0x[0-9a-f]+ +0x25 +at .*' <<<"$rows"
      # mtrace names only the line that called malloc().
      on_user() { grep -Eqx ".* at (.*/)?prog\.c:$pop_line" <<<"$rows"; }
      on_pop() { grep -Eqx '.* at .*orvek_memory\.cpp:[0-9]+' <<<"$rows"; }
      lands "listed at the user's pop, line $pop_line" "listed at pop's own line in orvek_memory.cpp" ;;
    efence:write-past | duma:write-past)
      expect "$misuse: the program stops at once (SIGSEGV, status 139)" test "${statuses[1]}" = 139
      expect "$misuse: under gdb, it stops" says "Program received signal SIGSEGV"
      expect "$misuse: ... at the user's write, line $(line_of 'node[NODE_SIZE] = 1;')" \
        at_line "$(grep -m1 '^#0 ' <<<"$report")" user_writes_past "$(line_of 'node[NODE_SIZE] = 1;')" ;;
    efence:use-after-push | duma:use-after-push)
      expect "$misuse: the program stops at once (SIGSEGV, status 139)" test "${statuses[1]}" = 139
      expect "$misuse: under gdb, it stops" says "Program received signal SIGSEGV"
      expect "$misuse: ... at the user's write, line $write_line" \
        at_line "$(grep -m1 '^#0 ' <<<"$report")" user_writes_node "$write_line" ;;
    # At random, each malloc() fails with the page's probability, 0.1, the
    # pool record's too. Of 100000 pops, none gives NULL with a chance of
    # 0.9^100000, nil: the program stops on every run. Measured over 50 runs:
    # all stopped, at the user's write.
    fiu:unchecked-node)
      expect "$misuse: the program stops at its first null node (SIGSEGV, status 139)" test "${statuses[1]}" = 139
      expect "$misuse: under gdb, it stops" says "received signal SIGSEGV"
      expect "$misuse: ... at the user's write, line $unchecked_line" \
        at_line "$(grep -m1 '^#0 ' <<<"$report")" user_writes_unchecked "$unchecked_line" ;;
    # Of its 1000 pops, none gives NULL with a chance of 0.9^1001 (a failed
    # init makes all 1000 NULL), about 2e-46. Measured over 50 runs: 77 to
    # 127, and 1000 in the 4 runs whose init failed.
    fiu:checked-node)
      expect "$misuse: runs to its end, counting at least one pop without a node" \
        bash -c '[[ $1 =~ ^0:([0-9]+)" of 1000 pops gave no node"$ ]] && ((BASH_REMATCH[1] >= 1))' _ "$status:$output" ;;
    # What RETURN VALUE promises of a failed init, in a handle that held
    # another pointer before.
    fiu:no-pool)
      expect "$misuse: init returns 0 and sets the handle to NULL, whose pop gives NULL" \
        test "$status:$output" = "0:orvek_memory_init returned 0
the handle is NULL
a pop gives NULL" ;;
    glibc:push-twice)
      expect "$misuse: the C library aborts the program (status 134)" test "$status" = 134
      expect "$misuse: ... saying: double free detected" says "double free detected" ;;
  esac
  # The sanitizers fail the run; the other tools keep the program's status.
  if [[ $checker == [at]san && $misuse != negative-size ]]; then
    expect "$misuse: the sanitizer fails the run" test "$status" -ne 0
  fi
  show_report_on_failure "$misuse"
done
finish "$checker reports, $compiler, as a user builds"
