# SPDX-License-Identifier: MIT
# GCC warns at each misuse of a node in the user's program, as the user
# compiles it against the installed header: at each line of
# misuse_warned.c (QUARN_LANGUAGE=C) or misuse_warned.cpp (C++) marked
# "warned:", naming each option given there, those before "|" with -Wall
# and those after "-fanalyzer:" with that switch added. An option marked
# "OPTION..." may be reported at that line or later in the same function (a
# leak is reported where its path ends, which compiler versions place
# differently).
load ../support/quarn
load compiler

setup() {
  case ${QUARN_LANGUAGE:-} in
    C) compiler=cc source=misuse_warned.c ;;
    C++) compiler=c++ source=misuse_warned.cpp ;;
    *) fail "QUARN_LANGUAGE is C or C++, not '${QUARN_LANGUAGE:-}'" ;;
  esac
  gcc_12_or_later "$compiler"
  programs_of_own
}

# marked SOURCE: "LINE:OPTIONS | -fanalyzer: OPTIONS", a marked line each.
marked() {
  grep -nE '(/\*|//) warned:' "$1" | sed -E 's#^([0-9]+):.*warned:(.*)$#\1:\2#; s#\*/ *$##'
}
# unwarned SOURCE LOG [analyzer]: each marked warning that LOG lacks, as
# "SOURCE:LINE: warning [OPTION]"; with "analyzer", those after
# "-fanalyzer:" too. A warning is known by its file, line and option,
# however the compiler words or decorates it (an option with a level may be
# shown as [-Wx=], other tags may stand beside it).
unwarned() {
  local source=$1 log=$2 with=${3:-} line spec options option last lines where
  while IFS=: read -r line spec; do
    options=${spec%%|*}
    [[ $with == analyzer ]] && options+=" ${spec#*-fanalyzer:}"
    for option in $options; do
      last=$line
      if [[ $option == *... ]]; then
        option=${option%...}
        last=$(awk -v from="$line" 'NR > from && /^}/ {print NR; exit}' "$source")
      fi
      lines=$(sed -nE "s#^(\./)?$source:([0-9]+):[0-9]+: warning: .*\[$option(=[^]]*)?\].*#\2#p" "$log")
      where=$line
      [[ $last == "$line" ]] || where="$line-$last"
      awk -v from="$line" -v to="$last" '$1 >= from && $1 <= to {found = 1} END {exit !found}' <<<"$lines" ||
        echo "$source:$where: warning [$option]"
    done
  done < <(marked "$source")
}
warns_at_marks() { # LOG [analyzer]
  run unwarned "$source" "$@"
  [[ -z $output ]] ||
    fail "$(printf '%s\n' "not warned, as marked:" "$output" "--- what $compiler said:" "$(cat "$1")")"
}

@test "the misuse program marks the lines that GCC must warn at" {
  run marked "$source"
  [[ -n $output ]] || fail "$source marks no line with \"warned:\""
}

@test "GCC at -O2 -Wall warns at each marked line, naming each option marked there" {
  compiles plain.log "$compiler" -O2 -Wall -c "$source"
  warns_at_marks plain.log
}

@test "GCC at -O2 -Wall -fanalyzer warns at each marked line, naming each option marked there, the analyzer's too" {
  compiles analyzer.log "$compiler" -O2 -Wall -fanalyzer -c "$source"
  warns_at_marks analyzer.log analyzer
}
