# SPDX-License-Identifier: MIT
# valgrind's helgrind on two threads that share a node without
# synchronisation, run by orvek_memory(3)'s commands (checker.bash): what it
# must report stands beside the case.
load checker

setup() {
  need valgrind valgrind
  checker_setup
}

# The push, a write to the node by free(), and then the write that it
# conflicts with.
# RACE:      Possible data race during write of size {{[0-9]+}} at 0x{{[0-9A-F]+}} by thread #{{[0-9]+}}{{$}}
# RACE-NEXT: Locks held:
# RACE-NOT:  {{[[:cntrl:]]==[0-9]+== [^ab]}}
# RACE:      at 0x{{[0-9A-F]+}}: free (
# RACE-NOT:  {{[[:cntrl:]]==[0-9]+== [^ab]}}
# RACE:      by 0x{{[0-9A-F]+}}: user_gives_back (prog.c:[[PUSH_LINE]])
# RACE-NOT:  {{[[:cntrl:]]==[0-9]+== [^ab]}}
# RACE:      by 0x{{[0-9A-F]+}}: user_pusher_thread (prog.c:[[PUSHER_LINE]])
# RACE:      This conflicts with a previous write of size {{[0-9]+}} by thread #{{[0-9]+}}{{$}}
# RACE-NEXT: Locks held:
# RACE-NEXT: at 0x{{[0-9A-F]+}}: user_writes_node (prog.c:[[WRITE_LINE]])
# RACE-NOT:  {{[[:cntrl:]]==[0-9]+== [^ab]}}
# RACE:      by 0x{{[0-9A-F]+}}: user_writer_thread (prog.c:[[WRITER_LINE]])
@test "helgrind: a node pushed on one thread and written on another is a race, at the user's push and at the user's write" {
  run_case race
  check_report RACE
}
