# SPDX-License-Identifier: MIT
# ThreadSanitizer on two threads that share a node without synchronisation,
# run by orvek_memory(3)'s commands (checker.bash), with the user's compiler
# (QUARN_COMPILER): what it must report stands beside the case.
#
# ThreadSanitizer keeps only the frames of instrumented code. Against the
# library as shipped, the push shows as free() called from
# orvek_memory_push_node on the pushing thread; where the library itself is
# built for ThreadSanitizer (QUARN_SANITIZE=thread, the tsan preset), the
# user's function that pushed shows too (RACE-INSTRUMENTED), and the
# program is built by the page's command for that library, which finds it
# in $HOME/orvek-tsan: here, a link to the build under test, installed.
load checker

setup() {
  checker_setup
  # clang's sanitizers name functions through the symbolizer; without it
  # their reports carry addresses alone.
  [[ ${QUARN_COMPILER:-cc} != clang* ]] || need llvm-symbolizer llvm
  # The page's commands for ThreadSanitizer, in its order: against the
  # library as shipped, then against the library built for it.
  if [[ ${QUARN_SANITIZE:-} == thread ]]; then
    built_and_run=${commands[1]:-}
    export HOME=$BATS_FILE_TMPDIR/home
    [[ -L $HOME/orvek-tsan ]] || { mkdir -p "$HOME" && ln -s "$QUARN_INSTALLED" "$HOME/orvek-tsan"; }
  else
    built_and_run=${commands[0]:-}
  fi
}

# RACE:               WARNING: ThreadSanitizer: data race
# RACE:               Write of size 8 at {{.*}} by thread T2:{{$}}
# RACE-NOT:           {{[[:cntrl:]] *[^ #[:cntrl:]]}}
# RACE:               #{{[0-9]+}} free
# RACE-NOT:           {{[[:cntrl:]] *[^ #[:cntrl:]]}}
# RACE-INSTRUMENTED:  #{{[0-9]+}} user_gives_back {{.*}}prog.c:[[PUSH_LINE]]{{[: ]|$}}
# RACE-NOT:           {{[[:cntrl:]] *[^ #[:cntrl:]]}}
# RACE:               #{{[0-9]+}} user_pusher_thread {{.*}}prog.c:[[PUSHER_LINE]]{{[: ]|$}}
# RACE:               Previous write of size 1 at {{.*}} by thread T1:{{$}}
# RACE-NEXT:          #0 user_writes_node {{.*}}prog.c:[[WRITE_LINE]]{{[: ]|$}}
# RACE-NOT:           {{[[:cntrl:]] *[^ #[:cntrl:]]}}
# RACE:               #{{[0-9]+}} user_writer_thread {{.*}}prog.c:[[WRITER_LINE]]{{[: ]|$}}
@test "tsan: a node pushed on one thread and written on another is a data race, at the pushing thread's line and at the user's write" {
  run_case_built_by race "$built_and_run"
  if [[ ${QUARN_SANITIZE:-} == thread ]]; then
    check_report RACE RACE-INSTRUMENTED
  else
    check_report RACE
  fi
  refute_status 1 0
}
