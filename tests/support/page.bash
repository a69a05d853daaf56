# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# The commands of orvek_memory(3) as its reader sees them: the lines of the
# rendered page that begin with "$ ". Above each, the page's source names
# the project's files that run it, in a `.\" run by: FILE...` comment,
# which the rendering keeps here as a line just above its command. Plain
# bash, so that CI's scripts read the page as the tests do.
#
#   page_runs [PAGE]            every command of PAGE (by default the
#                               installed page of the build under test), one
#                               a line, as "RUNNERS<tab>COMMAND"; RUNNERS is
#                               empty where no comment names one
#   page_commands FILE [PAGE]   the commands that FILE runs, one a line, in
#                               page order; FILE is named from the
#                               project's folder, as the comment names it
#   commands_run_by FILE        the same, read off page_runs' lines on
#                               standard input (a page rendered once)
page_runs() {
  local page=${1:-$QUARN_INSTALLED/${QUARN_MANDIR#/}/man3/orvek_memory.3}
  sed 's/^\.\\" run by: \(.*\)$/@@run-by \1/' "$page" |
    LC_ALL=C.UTF-8 MANWIDTH=1000 man -l - 2>/dev/null |
    awk '{sub(/^ +/, "")} /^@@run-by / {runners = substr($0, 10); next}
      /^\$ / {print runners "\t" substr($0, 3)} {runners = ""}'
}
page_commands() { page_runs "${2:-}" | commands_run_by "$1"; }
commands_run_by() {
  awk -F '\t' -v file="$1" '{n = split($1, r, " "); for (i = 1; i <= n; i++) if (r[i] == file) print $2}'
}
