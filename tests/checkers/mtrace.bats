# SPDX-License-Identifier: MIT
# The C library's malloc tracer on a node never given back, run by
# orvek_memory(3)'s commands (checker.bash): what mtrace must list stands
# beside the case.
load checker

setup() {
  need mtrace libc-devtools
  checker_setup
}

# One block not freed, of the node size (0x25), listed at the line that
# called malloc(): optimised, pop hands its call on to malloc, and that is
# the user's pop; unoptimised (-O0), pop's own line.
# NEVER-GIVEN-BACK:                  {{^}}Memory not freed:{{$}}
# NEVER-GIVEN-BACK:                  {{^ *}}Address Size Caller{{$}}
# NEVER-GIVEN-BACK-NEXT:             {{^0x[0-9a-f]+}} 0x25 at
# NEVER-GIVEN-BACK-OPTIMISED-SAME:   prog.c:[[POP_LINE]]{{$}}
# NEVER-GIVEN-BACK-UNOPTIMISED-SAME: orvek_memory.cpp:{{[0-9]+$}}
# NEVER-GIVEN-BACK-NOT:              {{[[:cntrl:]]0x}}
@test "mtrace: a node never given back is the one block not freed, of the node size, at the line that called malloc" {
  run_case node-never-given-back
  check_optimised_report NEVER-GIVEN-BACK
}
