# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# The commands that orvek_memory(3) gives, as a user reads them on the
# rendered page: each line that begins with "$ ". Each is run as typed by
# the test named beside its key below, which asks for it by how it begins;
# the test of the installed pages fails on a command that no key claims, so
# that a command changed on the page is run as changed, and a new one has a
# test.
#   page_commands PAGE        the page's commands, one a line
#   page_command PAGE KEY     the one command that begins with KEY, one of
#                             page_keys; fails where none or several do
page_keys=(
  "cc -g -fsanitize=address "                       # user_reports_asan_*
  "ASAN_OPTIONS=allocator_may_return_null=1 "       # user_reports_asan_*
  "cc -g -fsanitize=thread prog.c \$(pkg-config "   # user_reports_tsan_*
  "cc -g prog.c "                                   # user_reports_* of valgrind and the rest
  "valgrind --leak-check=full "                     # user_reports_memcheck
  "valgrind --tool=helgrind "                       # user_reports_helgrind
  "valgrind --tool=drd "                            # user_reports_drd
  "valgrind --tool=massif "                         # user_reports_massif
  "heaptrack "                                      # user_reports_heaptrack
  "MALLOC_TRACE="                                   # user_reports_mtrace
  "mtrace "                                         # user_reports_mtrace
  "EF_ALIGNMENT=1 "                                 # user_reports_efence
  "gdb -batch -ex 'set environment EF_ALIGNMENT=1' " # user_reports_efence
  "DUMA_ALIGNMENT=1 "                               # user_reports_duma
  "gdb -batch -ex 'set environment DUMA_ALIGNMENT=1' " # user_reports_duma
  "fiu-run -x -c 'enable_random "                   # user_reports_fiu
  "fiu-run -x -c 'enable name="                      # user_reports_fiu
  "gdb -batch -ex 'set exec-wrapper fiu-run "        # user_reports_fiu
  "cppcheck "                                       # cppcheck_sees_misuse
  "cc example.c "                                   # install_told
  "cmake -S . -B build/tsan "                       # CI, a user's path (.ci/run)
  "cmake --build build/tsan"                        # CI, a user's path
  "cmake --install build/tsan "                     # CI, a user's path
  "cc -g -fsanitize=thread prog.c \$(PKG_CONFIG_PATH=" # user_reports_tsan_instrumented_*; CI
)
# The page is rendered once a shell: page_render PAGE keeps its commands
# in page_rendered.
page_render() {
  [[ ${page_rendered_from:-} == "$1" ]] && return
  page_rendered=$(LC_ALL=C.UTF-8 MANWIDTH=1000 man -l "$1" 2>/dev/null | sed -n 's/^ *\$ //p')
  page_rendered_from=$1
}
page_commands() {
  page_render "$1"
  printf '%s\n' "$page_rendered"
}
page_command() {
  local key found
  for key in "${page_keys[@]}"; do
    [[ $key == "$2" ]] && break
  done
  [[ $key == "$2" ]] || { echo "FAIL: '$2' is no key of a page command (tests/support/page.sh)" >&2; return 1; }
  page_render "$1"
  found=$(awk -v key="$2" 'index($0, key) == 1' <<<"$page_rendered")
  [[ -n $found ]] || { echo "FAIL: $(basename "$1") gives no command that begins with '$2'" >&2; return 1; }
  [[ $(wc -l <<<"$found") == 1 ]] ||
    { echo "FAIL: $(basename "$1") gives more than one command that begins with '$2'" >&2; return 1; }
  printf '%s\n' "$found"
}
