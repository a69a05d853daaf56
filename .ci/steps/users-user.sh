#!/bin/bash
# SPDX-License-Identifier: MIT
# A user's path, as the user quarn, made afresh with a clone of the
# system's project of its own: the README's install into $HOME/.local,
# which must tell to set exactly the lines that the README gives; then, in
# a fresh login shell that has pasted them, the user's commands against
# that install (users-commands.sh). The clone stays clean.
#
#   .ci/steps/users-user.sh ROOT
# shellcheck source=../step.sh
source "$(dirname "$0")/../step.sh"
step_system "$@"
inside || { in_system "bash .ci/steps/users-user.sh /"; exit; }
if [[ $(id -u) == 0 ]]; then
  # A user who has installed nothing yet, as on a rerun.
  ! id quarn >/dev/null 2>&1 || userdel --remove quarn 2>/dev/null
  useradd --create-home quarn
  git clone --quiet "$clone" /home/quarn/quarn_orvek
  chown -R quarn: /home/quarn/quarn_orvek
  as_quarn users-user.sh /
  exit
fi
install_as_typed 2
mapfile -t pasted < <(readme_block "Building and installing" sh 3)
((${#pasted[@]} > 0)) || fails "the README's section \"Building and installing\" has no block 3, the lines to paste"
[[ $told == "$(printf '%s\n' "${pasted[@]//\$HOME/$HOME}")" ]] ||
  fails "the install told, for \$HOME/.local:"$'\n'"$told"$'\n'"::: the README says:"$'\n'"$(printf '%s\n' "${pasted[@]}")"
bash .ci/steps/users-commands.sh / quarn
clone_stays_clean
