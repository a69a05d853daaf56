# SPDX-License-Identifier: MIT
# Each manual page that the build makes (QUARN_MAN_PAGES, joined by ":")
# renders with no warning from groff or man.
load ../support/quarn

setup() {
  need groff groff-base
  need man man-db
}

# warnings PAGE: what groff and man say while they render PAGE.
warnings() {
  { groff -man -Tutf8 -ww -z "$1"; LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$1" >/dev/null; } 2>&1
}

@test "each manual page renders with no warning from groff or man" {
  local pages page said found=""
  IFS=: read -ra pages <<<"${QUARN_MAN_PAGES:?the pages to render}"
  [[ ${#pages[@]} -gt 0 ]] || fail "QUARN_MAN_PAGES names no page"
  for page in "${pages[@]}"; do
    said=$(warnings "$page")
    [[ -z $said ]] || found+="$(basename "$page"):"$'\n'"$said"$'\n'
  done
  [[ -z $found ]] || fail "$(printf 'warnings while rendering:\n%s' "$found")"
}
