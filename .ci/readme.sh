# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# The README's code blocks, which CI runs as a user types them:
# readme_block SECTION LANGUAGE N prints the Nth block in LANGUAGE of the
# section headed "## SECTION" of the README.md in the current folder.
readme_block() {
  awk -v section="## $1" -v language="$2" -v want="$3" '/^#+ / {here = ($0 == section)}
    here && $0 == "```" language {on = (++n == want); next} /^```$/ {on = 0} on' README.md
}
