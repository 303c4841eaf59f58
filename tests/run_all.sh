#!/usr/bin/env bash
# Command 2 of the README's set-up, and all that CI runs (.ci/run calls it):
# installs the Debian 12 packages below that are missing, then builds and
# runs every test: the suite as released; the same suite under
# AddressSanitizer and UndefinedBehaviorSanitizer, with the fuzz target; the
# Windows build of the tool and the suite, run under Wine; and the big-endian
# s390x and 32-bit i686 builds of them, run under qemu-user.
set -euo pipefail
cd "$(dirname "$0")/.."

# Every package that the suites and the benchmarks need, here and nowhere
# else. A new suite appends its packages to this list, one group to a line.
packages=(
  cmake ninja-build make g++                # the build of the tool and the release suite
  libgtest-dev libgmock-dev                 # GoogleTest for the release and sanitizer suites
  mame-tools                                # two D88 readers of other authors that the tests run on a disk image
  clang libclang-rt-14-dev                  # the sanitizer suite and the fuzz target
  googletest g++-mingw-w64-x86-64 wine64    # the Windows suite: GoogleTest's sources, the cross compiler, Wine
  libbenchmark-dev                          # the benchmarks, which the release tree also builds
  g++-s390x-linux-gnu g++-i686-linux-gnu    # the s390x and i686 suites: the cross compilers,
  qemu-user                                 # and the emulators they run under
  dpkg-dev                                  # dpkg-shlibdeps, for the Debian package that the release suite makes
  clang-format clang-tidy                   # the format and tidy checks of the release and sanitizer suites
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}\n' "$package" 2>/dev/null || true)
  grep -qx installed <<<"$status" || missing+=("$package")
done
if ((${#missing[@]} > 0)); then
  if ((EUID != 0)); then
    echo "These packages are missing: ${missing[*]}"
    echo "Install them as root, then run this again:"
    echo "  apt-get update && apt-get install -y ${missing[*]}"
    exit 1
  fi
  echo "Installing the missing packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y "${missing[@]}"
fi

for suite in test sanitize windows s390x i686; do
  cmake --workflow --preset "$suite"
done
