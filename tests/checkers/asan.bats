# SPDX-License-Identifier: MIT
# AddressSanitizer and LeakSanitizer on a user's misuse of nodes, run by
# orvek_memory(3)'s commands (checker.bash), with the user's compiler
# (QUARN_COMPILER): what each must report stands beside its case. The
# sanitizer fails every run that it reports on.
load checker

setup() {
  checker_setup
  # clang's sanitizers name functions through the symbolizer; without it
  # their reports carry addresses alone.
  [[ ${QUARN_COMPILER:-cc} != clang* ]] || need llvm-symbolizer llvm
  # The page's commands for AddressSanitizer, in its order: the build and
  # run, then the run that lets the allocator answer null.
  built_and_run=${commands[0]:-} with_null_allowed=${commands[1]:-}
}

# WRITE-PAST:      ERROR: AddressSanitizer: heap-buffer-overflow
# WRITE-PAST:      {{^}}WRITE of size 1 at
# WRITE-PAST-NEXT: #0 {{.*}} in user_writes_past {{.*}}prog.c:[[WRITE_PAST_LINE]]{{[: ]|$}}
# WRITE-PAST:      {{^}}allocated by thread T0 here:{{$}}
# WRITE-PAST-NOT:  {{[[:cntrl:]] *[^ #[:cntrl:]]}}
# WRITE-PAST:      in user_takes_node {{.*}}prog.c:[[POP_LINE]]{{[: ]|$}}
@test "asan: a write past a node is a heap-buffer-overflow at the user's line, allocated by the user's pop" {
  run_case_built_by write-past "$built_and_run"
  check_report WRITE-PAST
  refute_status 1 0
}

# USE-AFTER-PUSH:      ERROR: AddressSanitizer: heap-use-after-free
# USE-AFTER-PUSH:      {{^}}WRITE of size 1 at
# USE-AFTER-PUSH-NEXT: #0 {{.*}} in user_writes_node {{.*}}prog.c:[[WRITE_LINE]]{{[: ]|$}}
# USE-AFTER-PUSH:      {{^}}freed by thread T0 here:{{$}}
# USE-AFTER-PUSH-NOT:  {{[[:cntrl:]] *[^ #[:cntrl:]]}}
# USE-AFTER-PUSH:      in user_gives_back {{.*}}prog.c:[[PUSH_LINE]]{{[: ]|$}}
@test "asan: a node written after its push is a heap-use-after-free at the user's line, freed by the user's push" {
  run_case_built_by use-after-push "$built_and_run"
  check_report USE-AFTER-PUSH
  refute_status 1 0
}

# The frame under `freed by` is the first push, never the second.
# PUSH-TWICE:      ERROR: AddressSanitizer: attempting double-free {{.*}}{{$}}
# PUSH-TWICE-NOT:  {{[[:cntrl:]] *[^ #[:cntrl:]]}}
# PUSH-TWICE:      in user_gives_back_again {{.*}}prog.c:[[PUSH_AGAIN_LINE]]{{[: ]|$}}
# PUSH-TWICE:      {{^}}freed by thread T0 here:{{$}}
# PUSH-TWICE-NOT:  {{[[:cntrl:]] *[^ #[:cntrl:]]|user_gives_back_again}}
# PUSH-TWICE:      in user_gives_back {{.*}}prog.c:[[PUSH_LINE]]{{[: ]|$}}
# PUSH-TWICE-NOT:  user_gives_back_again
# PUSH-TWICE:      {{^}}previously allocated by thread
@test "asan: a second push is an attempted double-free at the user's second push, freed by the first" {
  run_case_built_by push-twice "$built_and_run"
  check_report PUSH-TWICE
  refute_status 1 0
}

# NEVER-GIVEN-BACK-NOT:  leak of
# NEVER-GIVEN-BACK:      {{^}}Direct leak of 37 byte(s) in 1 object(s) allocated from:{{$}}
# NEVER-GIVEN-BACK-NOT:  {{[[:cntrl:]] *[^ #[:cntrl:]]}}
# NEVER-GIVEN-BACK:      in user_takes_node {{.*}}prog.c:[[POP_LINE]]{{[: ]|$}}
# NEVER-GIVEN-BACK-NOT:  leak of
@test "asan: a node never given back is the one direct leak, of exactly the node size, allocated by the user's pop" {
  run_case_built_by node-never-given-back "$built_and_run"
  check_report NEVER-GIVEN-BACK
  refute_status 1 0
}

# NEVER-DESTROYED-NOT:  leak of
# NEVER-DESTROYED:      {{^}}Direct leak of {{[0-9]+}} byte(s) in 1 object(s) allocated from:{{$}}
# NEVER-DESTROYED-NOT:  {{[[:cntrl:]] *[^ #[:cntrl:]]}}
# NEVER-DESTROYED:      in orvek_memory_init
# NEVER-DESTROYED-NOT:  {{[[:cntrl:]] *[^ #[:cntrl:]]}}
# NEVER-DESTROYED:      in user_makes_pool {{.*}}prog.c:[[INIT_LINE]]{{[: ]|$}}
# NEVER-DESTROYED-NOT:  leak of
@test "asan: a pool never destroyed is the one direct leak, its record, allocated by init from the user's function" {
  run_case_built_by pool-never-destroyed "$built_and_run"
  check_report NEVER-DESTROYED
  refute_status 1 0
}

# The surprise: by default AddressSanitizer stops a program that asks for
# more than any heap has, instead of answering null.
# NEGATIVE-SIZE:     ERROR: AddressSanitizer: requested allocation size {{.*}} exceeds maximum supported size {{.*}}{{$}}
# NEGATIVE-SIZE-NOT: {{[[:cntrl:]] *[^ #[:cntrl:]]}}
# NEGATIVE-SIZE:     in user_takes_node {{.*}}prog.c:[[POP_LINE]]{{[: ]|$}}
# NEGATIVE-SIZE:     SUMMARY: AddressSanitizer: allocation-size-too-big
@test "asan: a negative node size stops the program by default, allocation-size-too-big at the user's pop" {
  run_case_built_by negative-size "$built_and_run"
  check_report NEGATIVE-SIZE
  refute_status 1 0
}

# NULL-NODE: null node
@test "asan: with the page's allocator_may_return_null=1, a negative node size gives the null node, as documented" {
  run_case_built_by negative-size "$built_and_run" "$with_null_allowed"
  check_output NULL-NODE
  assert_status 2 0
}
