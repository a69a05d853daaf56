#!/bin/bash
# SPDX-License-Identifier: MIT
# A user's path, as root in the system after its set-up: the README's
# install into /usr/local, which must tell nothing to set, as every tool
# searches there; then the user's commands against that install
# (users-commands.sh). The clone stays clean.
#
#   .ci/steps/users-root.sh ROOT
# shellcheck source=../step.sh
source "$(dirname "$0")/../step.sh"
step_system "$@"
inside || { in_system "bash .ci/steps/users-root.sh /"; exit; }
install_as_typed 1
[[ -z $told ]] || fails "installed into /usr/local, the install told: $told"
bash .ci/steps/users-commands.sh / root
clone_stays_clean
