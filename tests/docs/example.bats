# SPDX-License-Identifier: MIT
# The README's C example and the EXAMPLES of the library's manual page
# (QUARN_EXAMPLE_PAGE, as the build makes it), as a reader sees them, are
# the example source that the install test compiles and runs, line for
# line.
load ../support/quarn

setup() {
  program=$(sed '1{/SPDX-License-Identifier/d}' "$QUARN_SOURCE/docs/example.c")
}

# The README's first C block.
readme_example() {
  awk '/^```c$/ {on = 1; next} on && /^```$/ {exit} on' "$QUARN_SOURCE/README.md"
}
# The rendered page's EXAMPLES up to "Build with:", without the indentation
# that its lines share, however deep the formatter sets it.
page_example() {
  LC_ALL=C.UTF-8 MANWIDTH=200 man -l "${QUARN_EXAMPLE_PAGE:?the page to read}" 2>/dev/null |
    awk '/^EXAMPLES/ {on = 1; next} on && /Build with:/ {exit} on' |
    sed -e '/./,$!d' | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' |
    awk '{line[NR] = $0} /[^ ]/ {match($0, /^ */); if (min == "" || RLENGTH < min) min = RLENGTH}
      END {for (i = 1; i <= NR; i++) print substr(line[i], min + 1)}'
}

@test "the example has a program to show" {
  [[ -n $program ]] || fail "docs/example.c holds no program"
}

@test "the README's first C block is the example program" {
  run readme_example
  assert_output "$program"
}

@test "orvek_memory(3)'s EXAMPLES, as rendered, are the example program" {
  need man man-db
  run page_example
  assert_output "$program"
}
