#!/usr/bin/env bash
# Command 2 of the README's set-up, and CI's first stage (.ci/run calls it):
# installs the Debian 12 packages below that are missing, then builds and
# runs every test suite, or only those named:
#
#   bash tests/run_all.sh [SUITE ...]
#
#   release   the suite as released, with the packages; and the benchmarks,
#             compiled in the same tree (not run)
#   sanitize  the same suite under AddressSanitizer and
#             UndefinedBehaviorSanitizer, with the fuzz target
#   windows   the Windows build of the programs and the suite, run under
#             Wine, with the zip
#   s390x     the big-endian s390x build of them, run under qemu-user
#   i686      the 32-bit x86 build of them, run under qemu-user
#   tidy      not a suite: the committed clang-tidy checks, once, over the
#             release tree's compile commands (configured if need be); any
#             finding fails it
#
# Every suite named runs, also after one has failed; at the end each
# suite's result and time are listed, and the status is 1 if any failed.
set -euo pipefail
cd "$(dirname "$0")/.."

all_suites=(release sanitize windows s390x i686 tidy)
suites=("$@")
((${#suites[@]} > 0)) || suites=("${all_suites[@]}")
for suite in "${suites[@]}"; do
  if [[ " ${all_suites[*]} " != *" $suite "* ]]; then
    echo "No suite $suite; the suites are: ${all_suites[*]}"
    exit 2
  fi
done

# Every package that the suites and the benchmarks need, here and nowhere
# else. A new suite appends its packages to this list, one group to a line.
packages=(
  cmake ninja-build make g++                # the build of the tool and the release suite
  libgtest-dev                              # GoogleTest for the release and sanitizer suites
  nlohmann-json3-dev                        # the tests' JSON reader, headers only, for every suite
  mame-tools                                # two D88 readers of other authors that the tests run on a disk image
  clang libclang-rt-14-dev                  # the sanitizer suite and the fuzz target
  googletest g++-mingw-w64-x86-64 wine64    # the Windows suite: GoogleTest's sources, the cross compiler, Wine
  libbenchmark-dev                          # the benchmarks, compiled with the release suite
  g++-s390x-linux-gnu g++-i686-linux-gnu    # the s390x and i686 suites: the cross compilers,
  qemu-user                                 # and the emulators they run under
  dpkg-dev file                             # dpkg-shlibdeps and the `file` it runs, for the Debian package
  lintian                                   # the Debian package's check in the release suite
  bash-completion                           # the functions the package's completion calls, for its test
  git faketime                              # the two clones and the other clock of the reproducible packages' builds
  groff-base                                # the man pages as text, for the Windows zip
  clang-format clang-tidy                   # the format check of the release and sanitizer suites; the tidy stage
  python3-jsonschema                        # the programs' JSON validated against the schemas in doc/
  libfuse3-dev pkg-config                   # the tests' file system whose reads and closes fail, and its flags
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
  # Another apt or dpkg at work (an unattended upgrade, an install in
  # another shell) holds the package manager's lock: wait for it.
  lock_wait=(-o DPkg::Lock::Timeout=900)
  apt-get "${lock_wait[@]}" update
  apt-get "${lock_wait[@]}" install -y "${missing[@]}"
fi

# clang-tidy takes longer than the rest of the release suite: it runs once,
# here, rather than in each suite. Every file of the release tree's compile
# commands is the project's own (GoogleTest is installed, not built, in a
# native build); .clang-tidy makes every finding an error.
run_tidy() {
  local tidy run_tidy
  tidy=$(command -v clang-tidy-14 || command -v clang-tidy) || { echo "No clang-tidy"; return 1; }
  run_tidy=$(command -v run-clang-tidy-14 || command -v run-clang-tidy) ||
    { echo "No run-clang-tidy"; return 1; }
  cmake --preset default >/dev/null &&
    "$run_tidy" -clang-tidy-binary "$tidy" -p build/default -quiet \
      -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
}

run_suite() {
  if [[ $1 == tidy ]]; then
    run_tidy
  elif [[ $1 == release ]]; then
    cmake --workflow --preset default &&
      # Compiled in the same tree, so that they cannot rot;
      # `cmake --workflow --preset bench` runs them.
      cmake --build --preset default --target zolvane-bench zolvane-io-floor
  else
    cmake --workflow --preset "$1"
  fi
}

results=()
failed=0
for suite in "${suites[@]}"; do
  start=$SECONDS
  if run_suite "$suite"; then
    result=passed
  else
    result=failed
    failed=1
  fi
  results+=("$(printf '%-9s %s in %d s' "$suite" "$result" $((SECONDS - start)))")
  echo "Suite $suite $result in $((SECONDS - start)) s"
done
echo "The suites:"
printf '  %s\n' "${results[@]}"
exit "$failed"
