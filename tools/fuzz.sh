#!/bin/sh
# Builds the fuzz targets with clang in build-fuzz/ and runs them: tools/fuzz.sh TARGET SECONDS
# [libFuzzer options...]. TARGET is one of build-fuzz/fuzz/targets.txt, or "all" for each in
# turn. The corpus grows in build-fuzz/fuzz-corpus/TARGET; inputs that fail land in
# build-fuzz/fuzz-crashes/TARGET/. Exit code 1 when any target failed.
set -e
cd "$(dirname "$0")/.."
target="${1:-all}"
seconds="${2:-30}"
[ $# -ge 2 ] && shift 2 || shift $#
jobs="${VORN_JOBS:-$(nproc)}"
if [ ! -f build-fuzz/CMakeCache.txt ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_FUZZ=ON \
    -DVORN_TESTS=OFF -DVORN_SDL=OFF >/dev/null
fi
cmake --build build-fuzz -j"$jobs" >/dev/null
build-fuzz/fuzz/vorn_fuzz_seeds build-fuzz/fuzz-seeds

if [ "$target" = all ]; then
  targets=$(cat build-fuzz/fuzz/targets.txt)
else
  grep -qx "$target" build-fuzz/fuzz/targets.txt || { echo "fuzz.sh: no target \"$target\"" >&2; exit 2; }
  targets="$target"
fi

# Leaks are checked; an input that needs more than 2 GB or 10 s counts as a failure.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
failed=""
for name in $targets; do
  # Absolute paths: each target works in a scratch folder of its own.
  corpus="$PWD/build-fuzz/fuzz-corpus/$name"
  crashes="$PWD/build-fuzz/fuzz-crashes/$name"
  mkdir -p "$corpus" "$crashes"
  # Short inputs run many times faster; the level seeds cut out of Freedoom's levels and the
  # game definition's sections fit these limits (whole levels are replayed by the tests).
  case "$name" in
    level_fuzz) max_len=16384 ;;
    gamedef_fuzz) max_len=10000 ;;
    *) max_len=262144 ;;
  esac
  echo "== $name: $seconds s"
  if ! "build-fuzz/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len="$max_len" -print_final_stats=1 -artifact_prefix="$crashes/" "$@" \
      "$corpus" "$PWD/build-fuzz/fuzz-seeds/$name" 2>"build-fuzz/fuzz-$name.log"; then
    failed="$failed $name"
  fi
  grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb|ERROR:|SUMMARY:" "build-fuzz/fuzz-$name.log" || true
done
if [ -n "$failed" ]; then
  echo "fuzz.sh: failed:$failed (inputs in build-fuzz/fuzz-crashes/, logs in build-fuzz/fuzz-*.log)" >&2
  exit 1
fi
