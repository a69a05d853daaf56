# SPDX-License-Identifier: MIT
# heaptrack, read by heaptrack_print, on a program that holds many large
# nodes at once, run by orvek_memory(3)'s commands (checker.bash): what its
# peak must show stands beside the case.
load checker

setup() {
  need heaptrack heaptrack
  need heaptrack_print heaptrack
  checker_setup
}

# The first of the peak memory consumers: the function that asked the heap,
# its line, then the calls that led to it. Optimised, pop hands its call on
# to malloc, and that function is the user's; unoptimised (-O0), it is pop,
# called from the user's function.
# PEAK:                  {{^}}PEAK MEMORY CONSUMERS{{$}}
# PEAK-NEXT:             {{^[0-9.]+[KMG]?}} peak memory consumed over 10 calls from{{$}}
# PEAK-OPTIMISED-NEXT:   {{^}}user_holds_nodes{{$}}
# PEAK-OPTIMISED-NEXT:   {{^}} at {{(.*/)?}}prog.c:[[PEAK_LINE]]{{$}}
# PEAK-UNOPTIMISED-NEXT: {{^}}orvek_memory_pop_node{{$}}
# PEAK-UNOPTIMISED-NOT:  peak memory consumed
# PEAK-UNOPTIMISED:      consumed over 10 calls from:{{$}}
# PEAK-UNOPTIMISED-NEXT: {{^}} user_holds_nodes{{$}}
# PEAK-UNOPTIMISED-NEXT: {{^}} at {{(.*/)?}}prog.c:[[PEAK_LINE]]{{$}}
@test "heaptrack: the first peak memory consumer made the 10 calls that took the nodes, at the user's pop" {
  run_case peak
  check_optimised_report PEAK
}
