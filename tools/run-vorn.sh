#!/bin/sh
# Builds VORN (release) and starts it on Freedoom's first IWAD.
# VORN_JOBS limits the parallel build jobs (default: one per processor).
set -e
cd "$(dirname "$0")/.."
sh tools/install-deps.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVORN_TESTS=OFF >/dev/null
cmake --build build -j"${VORN_JOBS:-$(nproc)}" --target vorn
exec ./build/vorn -w /usr/share/games/doom/freedoom1.wad "$@"
