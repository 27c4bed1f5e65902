#!/bin/sh
# Builds VORN (release) and starts it on Freedoom's first IWAD.
set -e
cd "$(dirname "$0")/.."
sh tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVORN_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target vorn
exec ./build/vorn -w /usr/share/games/doom/freedoom1.wad "$@"
