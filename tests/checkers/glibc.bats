# SPDX-License-Identifier: MIT
# The C library alone, with no checker, on a node pushed twice: the program
# built by orvek_memory(3)'s command (checker.bash) and run as ./a.out.
load checker

setup() {
  checker_setup
}

# PUSH-TWICE: double free detected
@test "glibc: a second push aborts the program (status 134), saying: double free detected" {
  run_case push-twice ./a.out
  check_report PUSH-TWICE
  assert_status 2 134
}
