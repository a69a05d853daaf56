# SPDX-License-Identifier: MIT
# valgrind's DRD on two threads that share a node without synchronisation,
# run by orvek_memory(3)'s commands (checker.bash): what it must report
# stands beside the case.
load checker

setup() {
  need valgrind valgrind
  checker_setup
}

# The push, a store by free() to the whole node, and the node's allocation
# context.
# RACE:      Conflicting store by thread {{[0-9]+}} at 0x{{[0-9a-f]+}} size 37{{$}}
# RACE-NOT:  {{[[:cntrl:]]==[0-9]+== [^ab]}}
# RACE:      at 0x{{[0-9A-F]+}}: free (
# RACE-NOT:  {{[[:cntrl:]]==[0-9]+== [^ab]}}
# RACE:      by 0x{{[0-9A-F]+}}: user_gives_back (prog.c:[[PUSH_LINE]])
# RACE-NOT:  {{[[:cntrl:]]==[0-9]+== [^ab]}}
# RACE:      by 0x{{[0-9A-F]+}}: user_pusher_thread (prog.c:[[PUSHER_LINE]])
# RACE-NOT:  {{[[:cntrl:]]==[0-9]+== [^ab]}}
# RACE:      Address 0x{{[0-9a-f]+}} is at offset 0 from 0x{{[0-9a-f]+}}. Allocation context:{{$}}
# RACE-NOT:  {{[[:cntrl:]]==[0-9]+== [^ab]}}
# RACE:      by 0x{{[0-9A-F]+}}: user_takes_node (prog.c:[[POP_LINE]])
@test "drd: a node pushed on one thread and written on another is a conflicting store at the user's push, allocated by the user's pop" {
  run_case race
  check_report RACE
}
