# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# What the steps in .ci/steps/ share. Each step takes ROOT, the folder of a
# system that .ci/system.sh made, and runs its commands there as CI does.
# A step that is more than one command runs itself in the system, from the
# system's clone, with / for ROOT; / is taken only inside such a system.
#
#   step_system ROOT       checks ROOT and goes into the project's clone
#                          ($clone): the system's, seen from here, which
#                          must be at this tree's commit (QUARN_CI_COMMIT,
#                          where .ci/run set it); inside, the one
#                          this step runs from
#   inside                 true where the step runs inside the system
#   in_system COMMAND      COMMAND in the system, as .ci/system.sh run
#   as_quarn STEP ARGS...  STEP, inside, as the user quarn in a login
#                          shell, from the user's own clone
#   fails TEXT             says TEXT and stops the step
#   install_as_typed N     runs the README's install block N as typed;
#                          what the install told to set is in $told
#   clone_stays_clean      fails where git sees a file in $clone that the
#                          commands left
#   expected               the line that the README's example prints
set -euo pipefail
shopt -s inherit_errexit
trap 'echo "::: $0 failed at line $LINENO: $BASH_COMMAND"' ERR
ci=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=readme.sh
source "$ci/readme.sh"
# shellcheck disable=SC2034 # read by the steps
expected="a node of 64 bytes"

fails() { echo "::: $*"; exit 1; }
step_system() {
  root=${1:-}
  [[ -n $root ]] || fails "usage: $0 ROOT, the folder of a system that .ci/system.sh made"
  if inside; then
    [[ -f /etc/quarn-ci-system ]] || fails "/ is a system that .ci/system.sh did not make: give a system's folder"
    clone=$(dirname "$ci")
  else
    [[ -f $root/etc/quarn-ci-system ]] || fails "$root is no system made by .ci/system.sh make"
    clone=$root/root/quarn_orvek
    local here there
    here=${QUARN_CI_COMMIT:-$(git -C "$ci/.." rev-parse HEAD)}
    there=$(git -C "$clone" rev-parse HEAD)
    # The step's commands inside run from the system's clone.
    [[ $here == "$there" ]] ||
      fails "the system's clone is at ${there:0:12}, this tree at ${here:0:12}: .ci/system.sh update $root brings it here"
  fi
  cd "$clone"
}
inside() { [[ $root == / ]]; }
in_system() { "$ci/system.sh" run "$root" "$1"; }
as_quarn() {
  local ours theirs
  [[ -d /home/quarn/quarn_orvek ]] || fails "no user quarn with a clone of the project: .ci/steps/users-user.sh makes them"
  # The step runs from the user's clone: it must be the system's commit.
  ours=$(git -C "$clone" rev-parse HEAD)
  theirs=$(runuser -u quarn -- git -C /home/quarn/quarn_orvek rev-parse HEAD)
  [[ $ours == "$theirs" ]] ||
    fails "the user quarn's clone is at ${theirs:0:12}, the system's at ${ours:0:12}: .ci/steps/users-user.sh makes it afresh"
  runuser --login quarn --command "bash quarn_orvek/.ci/steps/$(printf '%q ' "$@")"
}

install_as_typed() {
  local line lines
  mapfile -t lines < <(readme_block "Building and installing" sh "$1")
  ((${#lines[@]} > 0)) || fails "the README's section \"Building and installing\" has no block $1"
  for line in "${lines[@]}"; do
    echo "\$ $line"
    told=$(bash -c "$line" 2>&1) || { printf '%s\n' "$told"; fails "failed: $line"; }
  done
  # What the install said, but for the files it installed.
  grep -vE '^-- (Installing|Up-to-date): ' <<<"$told" || true
  told=$(grep '^export ' <<<"$told" || true)
}
clone_stays_clean() {
  local seen
  seen=$(git -C "$clone" status --porcelain)
  [[ -z $seen ]] || fails "the commands left files that git sees in $clone:"$'\n'"$seen"
}
