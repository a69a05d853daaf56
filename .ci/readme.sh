# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# The README's code blocks, which CI runs as a user types them:
# readme_block SECTION LANGUAGE N prints the Nth block in LANGUAGE of the
# section headed "## SECTION" of the README.md in the current folder.
readme_block() {
  awk -v section="## $1" -v language="$2" -v want="$3" '/^#+ / {here = ($0 == section)}
    here && $0 == "```" language {on = (++n == want); next} /^```$/ {on = 0} on' README.md
}
# quick_start: the quick start's set-up command, then its two commands, one
# a line; fails where the README gives other than a set-up command and two
# commands, the second the preset default's workflow.
quick_start() {
  local first second
  mapfile -t first < <(readme_block "Quick start" sh 1)
  mapfile -t second < <(readme_block "Quick start" sh 2)
  ((${#first[@]} == 1 && ${#second[@]} == 2)) ||
    { echo "README's quick start: expected a set-up command and two commands" >&2; return 1; }
  [[ ${second[1]} == "cmake --workflow --preset default" ]] ||
    { echo "the README's test command is not the preset default's workflow: ${second[1]}" >&2; return 1; }
  printf '%s\n' "${first[0]}" "${second[@]}"
}
