#!/bin/bash
# SPDX-License-Identifier: MIT
# The fresh minimal Debian systems that CI runs in, made once and kept, so
# that each step in .ci/steps/ can run, and rerun, alone in one. As root.
#
#   .ci/system.sh make RELEASE DIR
#       a fresh minimal system of Debian RELEASE (12 or 13) in DIR, new or
#       empty, made by mmdebstrap from the archive that this machine's apt
#       sources name, with a clone of this tree's commit (or of
#       QUARN_CI_COMMIT, where .ci/run set it) at
#       /root/quarn_orvek; nothing more is installed there
#   .ci/system.sh run DIR COMMAND
#       COMMAND in the system, as CI runs each command there (in_system)
#   .ci/system.sh update DIR
#       the system's clone moves to this tree's commit, after a change has
#       been committed; files that git does not know are removed, but for
#       the build folders, which stay
#   .ci/system.sh remove DIR
#       the system is removed, anything still mounted below it first
#   .ci/system.sh codename RELEASE
#       the codename of a release supported here; fails for any other
set -euo pipefail
shopt -s inherit_errexit
source=$(cd "$(dirname "$0")/.." && pwd)
declare -A codename=([12]=bookworm [13]=trixie)
# Written into each system made here: only such a folder is entered as a
# system or removed.
marker=etc/quarn-ci-system

usage() {
  echo "usage: .ci/system.sh make 12|13 DIR | run DIR COMMAND | update DIR | remove DIR | codename RELEASE"
  exit 2
}
# a_system DIR: DIR must be a system made here.
a_system() {
  [[ -f $1/$marker ]] || { echo "$1 is no system made by .ci/system.sh make"; exit 2; }
}

# The archive that this machine's own apt sources name for its release.
mirror() {
  local host_release found one_line deb822
  host_release=$(. /etc/os-release && echo "$VERSION_CODENAME")
  one_line=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list)
  deb822=(/etc/apt/sources.list.d/*.sources)
  found=$(cat "${one_line[@]}" /dev/null 2>/dev/null |
    awk -v r="$host_release" '$1 == "deb" {sub(/\[[^]]*\] */, ""); if ($3 == r) {print $2; exit}}' || true)
  if [[ -z $found ]]; then
    found=$(cat "${deb822[@]}" /dev/null 2>/dev/null | awk -v r="$host_release" '
      /^$/ {uri = ""; suites = ""}
      /^URIs:/ {uri = $2} /^Suites:/ {suites = " " $0 " "}
      uri != "" && index(suites, " " r " ") {print uri; exit}' || true)
  fi
  [[ -n $found ]] || { echo "no Debian archive for $host_release in this machine's apt sources" >&2; return 1; }
  echo "$found"
}

# in_system ROOT COMMAND: COMMAND in the system at ROOT, in the project's
# folder there, as root with a plain login environment (and the tests' switch
# that makes a missing tool fail rather than skip), behind mounts of
# its own: /proc, /sys, /dev and a fresh /tmp. They live in a namespace of
# their own, and end with COMMAND and every process it left.
in_system() {
  unshare --mount --pid --fork --mount-proc="$1/proc" bash -c '
    root=$1
    mount --rbind /dev "$root/dev" && mount -t sysfs sysfs "$root/sys" && mount -t tmpfs tmpfs "$root/tmp"
    exec chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 QUARN_REQUIRE_TEST_TOOLS=1 \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
      CMAKE_BUILD_PARALLEL_LEVEL="$3" CTEST_PARALLEL_LEVEL="$3" \
      /bin/bash -euo pipefail -c "cd /root/quarn_orvek && $2"' _ "$1" "$2" "$(nproc)"
}

(($# >= 2)) || usage
if [[ $1 == codename ]]; then
  [[ -n ${codename[$2]:-} ]] || { echo "unsupported release '$2': ${!codename[*]}" >&2; exit 2; }
  echo "${codename[$2]}"
  exit
fi
[[ $(id -u) == 0 ]] || { echo ".ci/system.sh makes and enters systems with mmdebstrap and chroot: run it as root"; exit 2; }
case $1 in
make)
  (($# == 3)) || usage
  release=$2 root=$3
  [[ -n ${codename[$release]:-} ]] || { echo "unsupported release '$release': ${!codename[*]}"; exit 2; }
  command -v mmdebstrap >/dev/null || { echo "mmdebstrap is not installed (Debian: mmdebstrap)"; exit 1; }
  [[ ! -e $root || -z $(ls -A "$root") ]] || { echo "$root is not empty: a system is made in a new folder"; exit 2; }
  archive=$(mirror)
  echo "::: Debian $release (${codename[$release]}) from $archive, as this machine's apt sources name it, into $root"
  unshare --mount mmdebstrap --quiet --variant=minbase --mode=root "${codename[$release]}" "$root" "$archive"
  echo "$release" >"$root/$marker"
  # On a branch of its own, so that the user's clone of it has one too.
  git clone --quiet --no-checkout "$source" "$root/root/quarn_orvek"
  git -C "$root/root/quarn_orvek" checkout --quiet -B ci "${QUARN_CI_COMMIT:-$(git -C "$source" rev-parse HEAD)}"
  ;;
run)
  (($# == 3)) || usage
  a_system "$2"
  in_system "$2" "$3"
  ;;
update)
  (($# == 2)) || usage
  a_system "$2"
  clone=$2/root/quarn_orvek
  git -C "$clone" fetch --quiet "$source" HEAD
  git -C "$clone" checkout --quiet -B ci FETCH_HEAD
  # What a failed step left, which would fail the rerun's check that the
  # clone stays clean; the ignored build folders stay.
  git -C "$clone" clean -d --force
  echo "::: the system's clone is at $(git -C "$clone" log -1 --format='%h %s')"
  ;;
remove)
  (($# == 2)) || usage
  a_system "$2"
  root=$(realpath "$2")
  [[ $root != / ]] || usage
  findmnt -rn -o TARGET | grep -F "$root/" | sort -r | xargs -r -n1 umount -l || true
  rm -rf --one-file-system "$root"
  echo "::: removed the system in $root"
  ;;
*) usage ;;
esac
