#!/usr/bin/env bash
# Builds and runs every test three times over: the release build, the same
# tests under AddressSanitizer and UndefinedBehaviorSanitizer, and a short
# run of each fuzz target (clang). Each preset has a build folder of its own
# (build, build-asan, build-fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."
# Every C++ file as .clang-format lays it out: a file that is not fails here.
scripts/check-format.sh
cmake --workflow --preset default
cmake --workflow --preset asan
cmake --workflow --preset fuzz
