# SPDX-License-Identifier: MIT
# Electric Fence on a write past a node and a use after its push, run by
# orvek_memory(3)'s commands (checker.bash): the program stops at once
# (SIGSEGV, status 139), and under gdb, whose report stands beside each
# case, bt shows the user's line.
load checker

setup() {
  need gdb gdb
  need_library libefence.so.0 electric-fence
  checker_setup
}

# WRITE-PAST: Program received signal SIGSEGV
# WRITE-PAST: {{^}}#0 {{(0x[0-9a-f]+ in )?}}user_writes_past (node={{.*}}) at {{(.*/)?}}prog.c:[[WRITE_PAST_LINE]]{{$}}
@test "efence: a write past a node stops the program at once, at the user's write" {
  run_case write-past
  check_report WRITE-PAST
  assert_status 2 139
}

# USE-AFTER-PUSH: Program received signal SIGSEGV
# USE-AFTER-PUSH: {{^}}#0 {{(0x[0-9a-f]+ in )?}}user_writes_node (node={{.*}}) at {{(.*/)?}}prog.c:[[WRITE_LINE]]{{$}}
@test "efence: a node written after its push stops the program at once, at the user's write" {
  run_case use-after-push
  check_report USE-AFTER-PUSH
  assert_status 2 139
}
