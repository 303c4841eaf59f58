#!/usr/bin/env bash
# Proves the README's set-up where nothing is installed, as CI's first stage
# (.ci/run calls it): makes a Debian 12 root with mmdebstrap's minimal
# variant, which holds nothing beyond Debian's required packages and apt,
# clones the project's committed HEAD into it, installs there what the
# README's section "Set-up on a fresh machine" names for command 1, and
# runs there, with chroot, that section's two commands exactly as they
# stand. Both must pass, and a package that command 2's list lacks shows
# here, not on a user's machine. Run as root:
#
#   bash tests/fresh_root.sh
#
# mmdebstrap makes the root in a directory of its own under
# build/fresh-root/ and removes it at the end. It runs the commands in its
# hooks, while it has /proc, /dev and /sys mounted in the root; and it runs
# in a mount and process namespace of its own, so that none of its mounts
# is seen outside, and none outlives it, and a process left in the root (a
# daemon, a Wine server) ends with it, also when a command fails or the
# stage is interrupted.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd -P)

# The Debian packages that the README's set-up section names as command 1's
# prerequisites (CMake, Ninja, a C++20 compiler), installed in the root
# before command 1 as a user installs them. Command 2 installs the rest.
command1_packages=(cmake ninja-build g++)

marker=/.zolvane-fresh-root
if [[ -e $marker ]]; then
  echo "This is a fresh root that tests/fresh_root.sh made: it does not start itself again here."
  exit 1
fi

took() {
  local seconds=$1
  printf '%d min %02d s' $((seconds / 60)) $((seconds % 60))
}

# Inside mmdebstrap's customize hook, with the root's path: the marker, the
# clone of HEAD, and the README's two commands, each timed.
if [[ ${1:-} == --in-hook ]]; then
  root=$2
  echo "The fresh machine took $(took $(($(date +%s) - $3)))"
  touch "$root$marker"
  project=/root/zolvane-images
  git clone --quiet --no-hardlinks "$repo" "$root$project"
  echo "Cloned $(git -C "$root$project" log -1 --format='%h %s')"

  # The devices of a booted machine that mmdebstrap's /dev lacks: FUSE and
  # the loop devices, which the tests of failing file systems and of a
  # whole-disk device use, so that they run here too rather than skip.
  # The nodes go with the root.
  for device in /dev/fuse /dev/loop-control /dev/loop[0-9]*; do
    [[ -e $device && ! -e $root$device ]] || continue
    type=c
    [[ -b $device ]] && type=b
    read -r major minor < <(stat -c '%t %T' "$device")  # in hexadecimal
    mknod -m 600 "$root$device" "$type" $((16#$major)) $((16#$minor))
  done
  # And its / a mount, as a booted machine's is, so that `unshare -m` can
  # make the mounts of a new namespace private there; the mounts that
  # mmdebstrap made in the root come along (--rbind). Undone at the end,
  # before mmdebstrap unmounts its own.
  mount --rbind "$root" "$root"
  trap 'umount --recursive --lazy "$root"' EXIT

  # The two command lines of the README's set-up section, as they stand.
  mapfile -t commands < <(awk '
    /^## / { in_section = ($0 == "## Set-up on a fresh machine"); next }
    in_section && /^    [^ ]/ { sub(/^    /, ""); print }' "$root$project/README.md")
  if ((${#commands[@]} != 2)); then
    echo "The README's section \"Set-up on a fresh machine\" holds ${#commands[@]} command lines, not 2:"
    printf '  %s\n' "${commands[@]}"
    exit 1
  fi
  # As root, with a fresh login's environment.
  in_root() {
    chroot "$root" /usr/bin/env -i -C "$project" HOME=/root TERM="${TERM:-dumb}" \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
  }
  install="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y ${command1_packages[*]}"
  echo "Command 1's prerequisites in the fresh root: $install"
  start=$SECONDS
  in_root /bin/bash -c "$install" || { echo "Command 1's prerequisites did not install."; exit 1; }
  times=("Command 1's prerequisites ($(took $((SECONDS - start)))): ${command1_packages[*]}")
  for i in 0 1; do
    echo "Command $((i + 1)) in the fresh root: ${commands[i]}"
    start=$SECONDS
    status=0
    in_root /bin/bash -c "${commands[i]}" || status=$?
    times+=("Command $((i + 1)) ($(took $((SECONDS - start)))): ${commands[i]}")
    if ((status != 0)); then
      printf '%s\n' "${times[@]}"
      echo "Command $((i + 1)) failed in the fresh root (status $status)."
      exit 1
    fi
  done
  printf '%s\n' "${times[@]}"
  exit 0
fi

case "${1:-}" in
  "") ;;
  *) echo "Usage: bash tests/fresh_root.sh"; exit 2 ;;
esac
if ((EUID != 0)); then
  echo "tests/fresh_root.sh makes a root with mmdebstrap and enters it with chroot: run it as root."
  exit 1
fi

# The files of this machine's apt sources that name Debian 12 (bookworm and
# its updates and security suites), one-line lists and deb822 stanzas, as
# they stand: the root gets them as its own sources. Other sources (of
# other vendors, with keys the root lacks) are left out.
debian_sources() {
  local file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*; do
    [[ -f $file ]] || continue
    case "$file" in
      *.list)
        sed -e 's/#.*//' -e 's/\[[^]]*\]//' "$file" |
          awk '$1 == "deb" && $3 ~ /^bookworm(-updates|-security)?$/ { found = 1 }
            END { exit !found }' && echo "$file" ;;
      *.sources)
        awk 'BEGIN { RS = ""; FS = "\n" }
          {
            types = suites = ""; enabled = 1
            for (i = 1; i <= NF; i++) {
              if ($i ~ /^Types:/) types = " " substr($i, 7) " "
              if ($i ~ /^Suites:/) suites = " " substr($i, 8) " "
              if ($i ~ /^Enabled:[ \t]*no/) enabled = 0
            }
            if (enabled && types ~ /[ \t]deb[ \t]/ && suites ~ /[ \t]bookworm(-updates|-security)?[ \t]/) found = 1
          }
          END { exit !found }' "$file" && echo "$file" ;;
    esac
  done
}

mapfile -t sources < <(debian_sources)
if ((${#sources[@]} == 0)); then
  echo "This machine's apt sources name no mirror of Debian 12 (bookworm)."
  exit 1
fi
if ! command -v mmdebstrap >/dev/null; then
  echo "Installing mmdebstrap"
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y mmdebstrap
fi

# The project as committed: what is not committed is not tested.
if [[ -n $(git -C "$repo" status --porcelain) ]]; then
  echo "Note: the working tree has changes that are not committed; the root gets HEAD without them."
fi

# mmdebstrap's working root goes under the build tree, not /tmp: what a
# killed run leaves there, the next one removes.
dir=$repo/build/fresh-root
rm -rf --one-file-system "$dir"
mkdir -p "$dir"

# unshare running mmdebstrap in its namespaces, in the background, so that
# a signal to this script is taken at once. unshare ignores INT and TERM
# while it waits, and mmdebstrap lets the step it is in finish first: an
# interrupted run kills unshare, whereupon --kill-child kills mmdebstrap,
# the first process of the namespace, and with it the kernel ends every
# process in the namespace and drops its mounts.
child=""
cleanup() {
  local status=$?
  trap - EXIT INT TERM
  if [[ -n $child ]] && kill -0 "$child" 2>/dev/null; then
    kill -s KILL "$child" 2>/dev/null || true
  fi
  [[ -z $child ]] || wait "$child" 2>/dev/null || true
  rm -rf --one-file-system "$dir" || status=1
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

hook="bash $(printf '%q' "$repo/tests/fresh_root.sh") --in-hook \"\$1\" $(date +%s)"
echo "Making a minimal Debian 12 root from ${sources[*]}"
start=$SECONDS
TMPDIR=$dir unshare --mount --propagation private --pid --fork --kill-child \
  mmdebstrap --mode=root --variant=minbase --format=null \
  --aptopt='APT::Install-Recommends "true"' \
  --customize-hook="$hook" \
  bookworm /dev/null "${sources[@]}" &
child=$!
status=0
wait "$child" || status=$?
child=""
echo "The fresh root took $(took $((SECONDS - start))) in all"
if ((status != 0)); then
  echo "The fresh root failed (status $status)."
  exit 1
fi
echo "Both set-up commands passed in the fresh root."
