#!/bin/sh
# Processor time of the editor loop idling in the SDL2 window: vorn opens a level under a
# virtual X server, nothing happens, and its user + system time is read from /proc over
# several windows. Prints each window's share of one core and their median.
#
#   sh bench/editor_idle_cpu.sh [build-folder] [iwad] [level words]
set -e
build=${1:-build-asan}
iwad=${2:-/usr/share/games/doom/freedoom2.wad}
level=${3:-"1 1"}
windows=5        # measuring windows
seconds=2        # length of each window
settle=3         # seconds for start-up and the first pictures

vorn="$(cd "$build" && pwd)/vorn"
[ -x "$vorn" ] || { echo "no vorn in $build" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'reminder1 = no\n' > "$work/VORN.INI"

cat > "$work/measure.sh" <<INNER
cd "$work"
ticks() { awk '{ print \$14 + \$15 }' /proc/\$1/stat; }
printf 'E $level\nQ\n' | VORN_BACKEND=sdl SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 \
  "$vorn" -w "$iwad" -gd doom2 > vorn.out 2>&1 &
pid=\$!
sleep $settle
i=0
while [ \$i -lt $windows ]; do
  before=\$(ticks \$pid)
  sleep $seconds
  after=\$(ticks \$pid)
  echo \$((after - before))
  i=\$((i + 1))
done
kill -0 \$pid 2>/dev/null || { echo "vorn ended early:" >&2; cat vorn.out >&2; exit 1; }
grep -q "Switching to graphics mode" vorn.out || { echo "the editor did not start" >&2; exit 1; }
kill \$pid
INNER

hz=$(getconf CLK_TCK)
xvfb-run -a -s "-screen 0 1280x1024x24" sh "$work/measure.sh" > "$work/ticks"
sort -n "$work/ticks" | awk -v hz="$hz" -v s="$seconds" -v n="$windows" '
  { share[NR] = 100 * $1 / (hz * s); printf "window %d: %.1f %% of one core\n", NR, share[NR] }
  END { printf "median: %.1f %% of one core (%d windows of %d s, sorted)\n", share[int((n + 1) / 2)], n, s }'
