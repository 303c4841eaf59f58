#!/usr/bin/env bash
# Builds and runs every test: the suite as released; the same suite under
# AddressSanitizer and UndefinedBehaviorSanitizer, with the fuzz target; and
# the Windows build of the tool and the suite, run under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --workflow --preset test
cmake --workflow --preset sanitize
cmake --workflow --preset windows
