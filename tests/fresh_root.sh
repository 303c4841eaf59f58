#!/usr/bin/env bash
# Proves the README's set-up where nothing is installed, as CI's stage after
# command 2 (.ci/run calls it): makes a minimal Debian 12 root with
# debootstrap, installs into it only what a fresh machine of the project's
# kind starts with, clones the project's committed HEAD into it, and runs
# there, with chroot, the two commands of the README's section "Set-up on a
# fresh machine", exactly as they stand. Both must pass. Run as root:
#
#   bash tests/fresh_root.sh              as CI runs it: the root is made
#                                         afresh and removed at the end
#   bash tests/fresh_root.sh --keep-base  the root as debootstrap and the
#                                         fresh machine's packages leave it
#                                         is kept in build/fresh-root/base
#                                         and copied for each later run
#
# The root is build/fresh-root/root. While the commands run it has /proc,
# /dev, /sys and a tmpfs /tmp mounted; they are unmounted, and the root's
# processes ended, before anything under it is removed, also when a command
# fails or the stage is interrupted.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd -P)

# A fresh machine of the project's kind: compilers, build tools and the
# checkers that its developers have, but none of command 2's packages beyond
# them.
fresh_packages=(
  g++ clang cmake ninja-build make git python3 googletest
  clang-tidy clang-format-14 cppcheck valgrind gdb dpkg-dev ca-certificates
)

marker=/.zolvane-fresh-root
if [[ -e $marker ]]; then
  echo "This is a fresh root that tests/fresh_root.sh made: it does not start itself again here."
  exit 1
fi

keep_base=false
case "${1:-}" in
  "") ;;
  --keep-base) keep_base=true ;;
  *) echo "Usage: bash tests/fresh_root.sh [--keep-base]"; exit 2 ;;
esac
if ((EUID != 0)); then
  echo "tests/fresh_root.sh makes a root with debootstrap and enters it with chroot: run it as root."
  exit 1
fi

dir=$repo/build/fresh-root
base=$dir/base
root=$dir/root

# The first mirror of Debian 12 that this machine's apt sources name, in
# apt's order of its files: one-line lists and deb822 stanzas.
host_mirror() {
  local file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*; do
    [[ -f $file ]] || continue
    case "$file" in
      *.list)
        sed -e 's/#.*//' -e 's/\[[^]]*\]//' "$file" |
          awk '$1 == "deb" && $3 == "bookworm" { print $2; exit }' ;;
      *.sources)
        awk 'BEGIN { RS = ""; FS = "\n" }
          {
            types = uris = suites = ""; enabled = 1
            for (i = 1; i <= NF; i++) {
              if ($i ~ /^Types:/) types = " " substr($i, 7) " "
              if ($i ~ /^URIs:/) uris = substr($i, 6)
              if ($i ~ /^Suites:/) suites = " " substr($i, 8) " "
              if ($i ~ /^Enabled:[ \t]*no/) enabled = 0
            }
            if (enabled && types ~ /[ \t]deb[ \t]/ && suites ~ /[ \t]bookworm[ \t]/) {
              split(uris, uri, /[ \t]+/)
              for (j = 1; j in uri; j++) if (uri[j] != "") { print uri[j]; exit }
            }
          }' "$file" ;;
    esac
  done | head -n 1
}

mount_into() {
  local target=$1
  mount -t proc proc "$target/proc"
  mount --rbind /dev "$target/dev"
  mount --make-rslave "$target/dev"
  mount -t sysfs sysfs "$target/sys"
  mount -t tmpfs tmpfs "$target/tmp"
}

# The mount points under `tree`, deepest first.
mounts_under() {
  awk -v tree="$1" '$2 == tree || index($2, tree "/") == 1 { print length($2), $2 }' /proc/self/mounts |
    sort -rn | cut -d ' ' -f 2-
}

# Ends the processes that run inside `target` (a daemon that a package
# started, a Wine server that outlived its tests), each by its id, then
# unmounts everything under it: what mount_into mounted, and what an
# interrupted debootstrap left.
leave() {
  local target=$1 signal pid point found
  for signal in TERM KILL; do
    found=false
    for pid in /proc/[0-9]*; do
      if [[ $(readlink "$pid/root" 2>/dev/null) == "$target" ]]; then
        kill -s "$signal" "${pid#/proc/}" 2>/dev/null || true
        found=true
      fi
    done
    $found || break
    sleep 2
  done
  while read -r point; do
    [[ -n $point ]] && umount "$point"
  done < <(mounts_under "$target")
}

# Removes `tree`, never while anything is mounted under it.
remove_tree() {
  local tree=$1
  [[ -e $tree ]] || return 0
  if [[ -n $(mounts_under "$tree") ]]; then
    echo "Not removing $tree: still mounted under it:" $(mounts_under "$tree")
    return 1
  fi
  rm -rf --one-file-system "$tree"
}

# The command running in the background, and the root being made.
child=""
making=""
cleanup() {
  local status=$?
  trap - EXIT INT TERM
  if [[ -n $child ]] && kill -0 "$child" 2>/dev/null; then
    kill -s TERM "$child" 2>/dev/null || true
    wait "$child" 2>/dev/null || true
  fi
  local tree
  for tree in "$making" "$root"; do
    [[ -n $tree && -e $tree ]] || continue
    leave "$tree" || true
    remove_tree "$tree" || status=1
  done
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Runs a command in the background and waits for it, so that a signal to
# this script is taken at once, not when the command ends.
run() {
  "$@" &
  child=$!
  wait "$child"
}

# Runs `command` in `target` as root, with a fresh login's environment, in
# `directory`.
run_inside() {
  local target=$1 directory=$2 command=$3
  run chroot "$target" /usr/bin/env -i -C "$directory" HOME=/root TERM="${TERM:-dumb}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    /bin/bash -c "$command"
}

took() {
  local seconds=$1
  printf '%d min %02d s' $((seconds / 60)) $((seconds % 60))
}

# A fresh machine: debootstrap's minimal Debian 12 and the packages above.
make_fresh_machine() {
  local target=$1 mirror start
  mirror=$(host_mirror)
  if [[ -z $mirror ]]; then
    echo "This machine's apt sources name no mirror of Debian 12 (bookworm)."
    exit 1
  fi
  if ! command -v debootstrap >/dev/null; then
    echo "Installing debootstrap"
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y debootstrap
  fi
  start=$SECONDS
  making=$target
  remove_tree "$target"
  echo "Making a minimal Debian 12 root from $mirror in $target"
  run debootstrap --variant=minbase bookworm "$target" "$mirror"
  echo "Installing a fresh machine's packages: ${fresh_packages[*]}"
  mount_into "$target"
  run_inside "$target" / "export DEBIAN_FRONTEND=noninteractive
    apt-get update && apt-get install -y ${fresh_packages[*]} && apt-get clean"
  leave "$target"
  touch "$target$marker"
  echo "The fresh machine took $(took $((SECONDS - start)))"
}

remove_tree "$root"
if $keep_base; then
  if [[ ! -e $base ]]; then
    make_fresh_machine "$base.tmp"
    mv "$base.tmp" "$base"
    making=""
  else
    echo "Using the fresh machine kept in $base"
  fi
  start=$SECONDS
  cp -a "$base" "$root"
  echo "Copying it took $(took $((SECONDS - start)))"
else
  make_fresh_machine "$root"
fi

# The project as committed: what is not committed is not tested.
if [[ -n $(git -C "$repo" status --porcelain) ]]; then
  echo "Note: the working tree has changes that are not committed; the root gets HEAD without them."
fi
project=/root/zolvane-images
git clone --quiet --no-hardlinks "$repo" "$root$project"
echo "Cloned $(git -C "$root$project" log -1 --format='%h %s')"

# The two command lines of the README's set-up section, as they stand.
mapfile -t commands < <(awk '
  /^## / { in_section = ($0 == "## Set-up on a fresh machine"); next }
  in_section && /^    [^ ]/ { sub(/^    /, ""); print }' "$root$project/README.md")
if ((${#commands[@]} != 2)); then
  echo "The README's section \"Set-up on a fresh machine\" holds ${#commands[@]} command lines, not 2:"
  printf '  %s\n' "${commands[@]}"
  exit 1
fi

mount_into "$root"
times=()
for i in 0 1; do
  echo "Command $((i + 1)) in the fresh root: ${commands[i]}"
  start=$SECONDS
  status=0
  run_inside "$root" "$project" "${commands[i]}" || status=$?
  times+=("Command $((i + 1)) ($(took $((SECONDS - start)))): ${commands[i]}")
  if ((status != 0)); then
    printf '%s\n' "${times[@]}"
    echo "Command $((i + 1)) failed in the fresh root (status $status)."
    exit 1
  fi
done
printf '%s\n' "${times[@]}"
echo "Both set-up commands passed in the fresh root."
