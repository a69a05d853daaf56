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
#                               empty where no comment names one; fails,
#                               saying why, where man cannot render PAGE
#                               as a manual page
#   page_commands FILE [PAGE]   the commands that FILE runs, one a line, in
#                               page order; FILE is named from the
#                               project's folder, as the comment names it;
#                               fails as page_runs does
#   commands_run_by FILE        the same, read off page_runs' lines on
#                               standard input (a page rendered once)
page_runs() {
  local page=${1:-$QUARN_INSTALLED/${QUARN_MANDIR#/}/man3/orvek_memory.3} rendered
  # Rendered whole first, so that a page that cannot be rendered fails here,
  # after the message of what failed (no man, no such file), rather than
  # reading as a page without commands. man renders any text, but a page
  # begins with its title, NAME(SECTION).
  rendered=$(sed 's/^\.\\" run by: \(.*\)$/@@run-by \1/' "$page" | LC_ALL=C.UTF-8 MANWIDTH=1000 man -l -)
  [[ $rendered =~ ^[^[:space:]]+\([1-9] ]] ||
    { echo "man renders no manual page from $page" >&2; return 1; }
  awk '{sub(/^ +/, "")} /^@@run-by / {runners = substr($0, 10); next}
    /^\$ / {print runners "\t" substr($0, 3)} {runners = ""}' <<<"$rendered"
}
page_commands() {
  local runs
  runs=$(page_runs "${2:-}") || return
  commands_run_by "$1" <<<"$runs"
}
commands_run_by() {
  awk -F '\t' -v file="$1" '{n = split($1, r, " "); for (i = 1; i <= n; i++) if (r[i] == file) print $2}'
}
