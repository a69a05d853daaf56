#!/bin/bash
# SPDX-License-Identifier: MIT
# The library built for ThreadSanitizer, as the user quarn builds it from
# the user's clone, installs it into a folder of the user's own and builds
# and runs a program against it: the commands that orvek_memory(3), as
# the user installed it (users-user.sh), says this file runs, as typed.
# The program must print its line, and the clone stays clean.
#
#   .ci/steps/users-tsan-library.sh ROOT
# shellcheck source=../step.sh
source "$(dirname "$0")/../step.sh"
step_system "$@"
inside || { in_system "bash .ci/steps/users-tsan-library.sh /"; exit; }
[[ $(id -u) != 0 ]] || { as_quarn users-tsan-library.sh /; exit; }
page=$HOME/.local/share/man/man3/orvek_memory.3
[[ -f $page ]] || fails "no page installed in \$HOME/.local: .ci/steps/users-user.sh installs it"
# shellcheck source=../../tests/support/page.bash
source "$ci/../tests/support/page.bash"
mapfile -t commands < <(page_commands .ci/steps/users-tsan-library.sh "$page")
wait $! || fails "orvek_memory(3) could not be read: $page (why, above)"
((${#commands[@]} == 4)) ||
  fails "orvek_memory(3) gives this file ${#commands[@]} commands, not four: build, install, and build and run a program"
# From nothing, as on a rerun.
rm -rf build/tsan "$HOME/orvek-tsan"
for command in "${commands[@]:0:3}"; do
  echo "\$ $command"
  told=$(bash -c "$command" 2>&1) || { printf '%s\n' "$told"; fails "failed: $command"; }
done
user=$(mktemp -d)
cp docs/example.c "$user/prog.c"
echo "\$ ${commands[3]}"
printed=$(cd "$user" && bash -c "${commands[3]}" 2>"$user/stderr") || true
echo "$printed"
if [[ $printed != "$expected" ]]; then
  cat "$user/stderr"
  fails "the example, built against the library built for ThreadSanitizer, did not print its line"
fi
clone_stays_clean
