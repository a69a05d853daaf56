# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# The commands of orvek_memory(3) as its reader sees them: the lines of the
# rendered page that begin with "$ ". Above each, the page's source names
# the files that run it, in a `.\" run by: FILE...` comment; that comment
# becomes a line that the rendering keeps, just above its command.
#
#   page_commands FILE PAGE   the commands of PAGE (an installed page's
#                             source) that FILE runs, one a line, as
#                             rendered; FILE is named from the project's
#                             folder, as the comment names it
page_commands() {
  sed 's/^\.\\" run by: \(.*\)$/@@run-by \1/' "$2" |
    LC_ALL=C.UTF-8 MANWIDTH=1000 man -l - 2>/dev/null |
    awk -v file="$1" '{sub(/^ +/, "")} /^@@run-by / {n = split(substr($0, 10), runners, " "); next}
      /^\$ / {for (i = 1; i <= n; i++) if (runners[i] == file) print substr($0, 3)} {n = 0}'
}
