# SPDX-License-Identifier: MIT
# valgrind's massif, read by ms_print, on a program that holds many large
# nodes at once, run by orvek_memory(3)'s commands (checker.bash): what its
# peak must show stands beside the case.
load checker

setup() {
  need valgrind valgrind
  need ms_print valgrind
  checker_setup
}

# The peak snapshot's allocation tree, whose first branch is the biggest:
# all the nodes held, 10 x 100000 bytes. Optimised, pop hands its call on
# to malloc, and the branch is the user's function that popped them;
# unoptimised (-O0), pop calls malloc itself, and the branch is pop, with
# the user's function below it.
# PEAK:                  Detailed snapshots: {{.*[^0-9]}}[[SNAPSHOT:[0-9]+]] (peak)
# PEAK:                  {{^ *}}[[SNAPSHOT]] {{[0-9,]+ }}
# PEAK-NEXT:             (heap allocation functions) malloc/new/new[], --alloc-fns, etc.
# PEAK-NEXT:             {{^}}->{{[0-9.]+}}% (1,000,000B) 0x{{[0-9A-F]+}}:
# PEAK-OPTIMISED-SAME:   user_holds_nodes (prog.c:[[PEAK_LINE]])
# PEAK-UNOPTIMISED-SAME: orvek_memory_pop_node (
# PEAK-UNOPTIMISED-NEXT: {{^}}| ->{{[0-9.]+}}% (1,000,000B) 0x{{[0-9A-F]+}}: user_holds_nodes (prog.c:[[PEAK_LINE]])
@test "massif: the nodes held at the peak are its biggest branch, at the user's pop" {
  run_case peak
  check_optimised_report PEAK
}
