# SPDX-License-Identifier: MIT
# A user's out-of-memory paths under fiu-run, which makes malloc() fail,
# run by orvek_memory(3)'s commands (checker.bash): what each run must show
# stands beside its case.
load checker

setup() {
  need gdb gdb
  need fiu-run fiu-utils
  checker_setup
  # The page's fiu-run commands, in its order: one malloc() in ten failing
  # at random, every one failing, and at random under gdb.
  at_random=${commands[0]:-} all_failing=${commands[1]:-} under_gdb=${commands[2]:-}
  # A run that a signal ends leaves fiu-run's named pipes in $TMPDIR: the
  # test's own folder, removed with it.
  export TMPDIR=$BATS_TEST_TMPDIR
}

# At random, each malloc() fails with the page's probability, 0.1, the pool
# record's too. Of 100000 pops, none gives NULL with a chance of 0.9^100000,
# nil: the program stops on every run. Measured over 50 runs: all stopped,
# at the user's write.
# UNCHECKED-NODE: received signal SIGSEGV
# UNCHECKED-NODE: {{^}}#0 {{(0x[0-9a-f]+ in )?}}user_writes_unchecked (node={{.*}}) at {{(.*/)?}}prog.c:[[UNCHECKED_LINE]]{{$}}
@test "fiu: a program that uses its nodes unchecked stops at its first null node (status 139), at the user's write" {
  run_case unchecked-node "$at_random" "$under_gdb"
  check_report UNCHECKED-NODE
  assert_status 2 139
}

# Of its 1000 pops, none gives NULL with a chance of 0.9^1001 (a failed
# init makes all 1000 NULL), about 2e-46. Measured over 50 runs: 77 to
# 127, and 1000 in the 4 runs whose init failed.
# CHECKED-NODE: {{[1-9][0-9]*}} of 1000 pops gave no node
@test "fiu: a program that checks its nodes runs to its end, counting at least one pop without a node" {
  run_case checked-node "$at_random"
  check_output CHECKED-NODE
  assert_status 2 0
}

# What RETURN VALUE promises of a failed init, in a handle that held
# another pointer before.
# NO-POOL:      orvek_memory_init returned 0
# NO-POOL-NEXT: the handle is NULL
# NO-POOL-NEXT: a pop gives NULL
@test "fiu: with every malloc() failing, init returns 0 and sets the handle to NULL, whose pop gives NULL" {
  run_case no-pool "$all_failing"
  check_output NO-POOL
  assert_status 2 0
}
