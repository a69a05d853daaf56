# SPDX-License-Identifier: MIT
# valgrind's memcheck on a user's misuse of nodes, run by orvek_memory(3)'s
# commands (checker.bash): what it must report stands beside each case.
load checker

setup() {
  need valgrind valgrind
  checker_setup
}

# USE-AFTER-PUSH:      Invalid write of size 1{{$}}
# USE-AFTER-PUSH-NEXT: at 0x{{[0-9A-F]+}}: user_writes_node (prog.c:[[WRITE_LINE]])
# USE-AFTER-PUSH:      Address 0x{{[0-9a-f]+}} is 0 bytes inside a block of size 37 free'd{{$}}
# USE-AFTER-PUSH-NOT:  {{[[:cntrl:]]==[0-9]+== [^ab]}}
# USE-AFTER-PUSH:      by 0x{{[0-9A-F]+}}: user_gives_back (prog.c:[[PUSH_LINE]])
@test "memcheck: a node written after its push is an invalid write at the user's line, in the block that the user's push freed" {
  run_case use-after-push
  check_report USE-AFTER-PUSH
}

# NEVER-GIVEN-BACK:      37 bytes in 1 blocks are definitely lost in loss record {{.*}}{{$}}
# NEVER-GIVEN-BACK-NOT:  {{[[:cntrl:]]==[0-9]+== [^ab]}}
# NEVER-GIVEN-BACK:      by 0x{{[0-9A-F]+}}: user_takes_node (prog.c:[[POP_LINE]])
# NEVER-GIVEN-BACK:      LEAK SUMMARY:
# NEVER-GIVEN-BACK-NEXT: definitely lost: 37 bytes in 1 blocks
# NEVER-GIVEN-BACK-NEXT: indirectly lost: 0 bytes in 0 blocks
# NEVER-GIVEN-BACK-NEXT: possibly lost: 0 bytes in 0 blocks
# NEVER-GIVEN-BACK-NEXT: still reachable: 0 bytes in 0 blocks
# NEVER-GIVEN-BACK:      ERROR SUMMARY: 1 errors from
@test "memcheck: a node never given back is the one block definitely lost, of exactly the node size, from the user's pop" {
  run_case node-never-given-back
  check_report NEVER-GIVEN-BACK
}
