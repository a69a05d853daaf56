# SPDX-License-Identifier: MIT
# The installed files, exactly, as a user who moved the tree finds them:
# the tools, the library and its development files, the pages, LICENSE and
# NEWS, and what the tools need to run.
load ../support/quarn
load installed

setup_file() { move_installed; }

@test "the install gives exactly the tools, the library, its development files, the pages, LICENSE and NEWS" {
  local version lib=$LIBDIR/liborvek_memory_debug.so cmake_dir=$LIBDIR/cmake/orvek_memory_debug config_file
  version=$(installed_version)
  # The CMake package's file for this build's configuration, named as CMake
  # names it.
  config_file=$(tr '[:upper:]' '[:lower:]' <<<"${QUARN_CONFIG:-noconfig}")
  # One file more is as much a change as one missing.
  run diff <(printf '%s\n' "$BINDIR"/{quarn2_version,quarn_vadel_version} "$INCLUDEDIR/orvek_memory.h" \
    "$lib" "$lib.0" "$lib.$version" "$LIBDIR/pkgconfig/orvek_memory_debug.pc" \
    "$LIBDIR/cppcheck/cfg/orvek_memory_debug.cfg" \
    "$cmake_dir"/orvek_memory_debug-{config,config-version,targets,targets-"$config_file"}.cmake \
    "$MANDIR"/man1/{quarn2_version,quarn_vadel_version}.1 \
    "$MANDIR"/man3/{orvek_memory,orvek_memory_init,orvek_memory_pop_node,orvek_memory_push_node}.3 \
    "$MANDIR"/man3/{orvek_memory_destroy,orvek_i_memory_pre_activate}.3 "$DOCDIR"/{LICENSE,NEWS} | sort) \
    <(cd "$MOVED" && find . ! -type d | sed 's|^\./||' | sort)
  assert_success
}

# The one list of deliverables (cmake/Deliverables.cmake) is what the
# checks of the built files read: a program or library installed without
# being listed there would go unread.
@test "the programs and libraries installed are exactly the deliverables that the build lists" {
  local file installed=() listed=()
  while IFS= read -r -d '' file; do
    [[ $(head -c 4 "$file") == $'\x7fELF' ]] && installed+=("$(basename "$file")")
  done < <(find "$MOVED" -type f -print0)
  for file in "$QUARN_DELIVERABLES"/*/file; do
    listed+=("$(basename "$(<"$file")")")
  done
  run diff <(printf '%s\n' "${listed[@]}" | sort) <(printf '%s\n' "${installed[@]}" | sort)
  assert_success
}

@test "the library's SONAME liborvek_memory_debug.so.0 is a link to the library of the installed version" {
  local version
  version=$(installed_version)
  run readlink "$MOVED/$LIBDIR/liborvek_memory_debug.so.0"
  assert_output "liborvek_memory_debug.so.$version"
}

@test "no stand-in of the outside libraries is installed" {
  run find "$MOVED" -name 'libquarn*'
  assert_output ""
}

# Installed, a deliverable finds its libraries where the system keeps them:
# no run path, and exactly the libraries it declares (cmake/Deliverables.cmake).
# installed_file NAME: the installed copy of the listed deliverable NAME.
installed_file() { find "$MOVED" -type f -name "$(basename "$(<"$QUARN_DELIVERABLES/$1/file")")"; }

@test "no installed deliverable carries a run path" {
  local folder carrying=()
  for folder in "$QUARN_DELIVERABLES"/*/; do
    if readelf -d "$(installed_file "$(basename "$folder")")" | grep -Eq 'R(UN)?PATH'; then
      carrying+=("$(basename "$folder")")
    fi
  done
  ((${#carrying[@]} == 0)) || fail "a run path in: ${carrying[*]}"
}

@test "each installed deliverable needs exactly the libraries that it declares" {
  local folder name wrong=""
  for folder in "$QUARN_DELIVERABLES"/*/; do
    name=$(basename "$folder")
    needed=$(readelf -d "$(installed_file "$name")" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort | paste -sd ' ')
    [[ $needed == "$(sort "$folder/needs" | paste -sd ' ')" ]] ||
      wrong+="$name needs: $needed; declared: $(paste -sd ' ' "$folder/needs")"$'\n'
  done
  [[ -z $wrong ]] || fail "$wrong"
}

@test "NEWS leads with the installed version" {
  local version
  version=$(installed_version)
  run grep -m1 -oE '^quarn_orvek [0-9][^ ]*' "$MOVED/$DOCDIR/NEWS"
  assert_output "quarn_orvek $version"
}
