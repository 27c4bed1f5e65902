#!/bin/sh
# Builds VORN with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test headless.
# VORN_JOBS limits the parallel build and test jobs (default: one per processor).
set -e
cd "$(dirname "$0")/.."
sh tools/install-deps.sh
jobs="${VORN_JOBS:-$(nproc)}"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVORN_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$jobs"
export VORN_BACKEND=headless
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd build-asan
ctest --output-on-failure -j"$jobs" --timeout 1200
