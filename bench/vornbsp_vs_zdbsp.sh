#!/usr/bin/env bash
# Rebuilds every level of Freedoom's two main WADs with vornbsp (Release build) and with
# zdbsp -R -t (a REJECT of all zeroes, like vornbsp's) in the same run, runs interleaved,
# and prints the median times, the totals and the ratio vornbsp / zdbsp; the same for
# freedoom2's MAP12 alone, its largest level.
#
#   bench/vornbsp_vs_zdbsp.sh [RUNS]
#
# RUNS (default 7) timed runs of each case. VORNBSP names a vornbsp to measure; otherwise it
# is built in VORN_BUILD (default build-release under the source tree) with JOBS jobs
# (default 4). FREEDOOM_DIR is where freedoom1.wad and freedoom2.wad are. CPUS (for example
# 0,1) runs both programs on those processors only, through taskset.
set -euo pipefail

runs=${1:-7}
root=$(cd "$(dirname "$0")/.." && pwd)
freedoom=${FREEDOOM_DIR:-/usr/share/games/doom}
zdbsp=$(command -v zdbsp || true)
if [[ -z "$zdbsp" ]]; then
  echo "zdbsp is not installed (Debian package zdbsp)" >&2
  exit 1
fi
for wad in freedoom1.wad freedoom2.wad; do
  if [[ ! -f "$freedoom/$wad" ]]; then
    echo "$freedoom/$wad is missing (Debian package freedoom)" >&2
    exit 1
  fi
done
if [[ -z "${VORNBSP:-}" ]]; then
  build=${VORN_BUILD:-$root/build-release}
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORN_TESTS=OFF >/dev/null
  cmake --build "$build" --target vornbsp -j "${JOBS:-4}" >/dev/null
  VORNBSP=$build/vornbsp
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The cases: a name, the vornbsp arguments after --out, the zdbsp arguments before the WAD.
names=(freedoom2 freedoom1 MAP12)
vornbsp_args=("--main $freedoom/freedoom2.wad --gamedef doom2"
              "--main $freedoom/freedoom1.wad --gamedef doom"
              "--main $freedoom/freedoom2.wad --gamedef doom2 MAP12")
zdbsp_args=("$freedoom/freedoom2.wad" "$freedoom/freedoom1.wad" "-m MAP12 $freedoom/freedoom2.wad")

pinned=()
if [[ -n "${CPUS:-}" ]]; then pinned=(taskset -c "$CPUS"); fi

# Seconds, with milliseconds, that the command takes; it must succeed.
seconds() {
  local start end
  start=$(date +%s%N)
  "${pinned[@]}" "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  end=$(date +%s%N)
  echo $(( (end - start) / 1000000 )) | awk '{ printf "%.3f", $1 / 1000 }'
}

median() {
  tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

declare -A times
for ((run = 0; run <= runs; ++run)); do
  for i in "${!names[@]}"; do
    # shellcheck disable=SC2086  # the argument lists are split on purpose
    v=$(seconds "$VORNBSP" --out "$work/vornbsp" ${vornbsp_args[$i]})
    # shellcheck disable=SC2086
    z=$(seconds "$zdbsp" -R -t -o "$work/zdbsp.wad" ${zdbsp_args[$i]})
    if ((run > 0)); then  # the first run only warms the caches
      times[v$i]+=" $v"
      times[z$i]+=" $z"
    fi
  done
done

# Totals per run over both WADs, then their median.
read -r -a v0 <<<"${times[v0]}"; read -r -a v1 <<<"${times[v1]}"
read -r -a z0 <<<"${times[z0]}"; read -r -a z1 <<<"${times[z1]}"
vtotal="" ztotal=""
for ((r = 0; r < runs; ++r)); do
  vtotal+=" $(awk -v a="${v0[r]}" -v b="${v1[r]}" 'BEGIN { printf "%.3f", a + b }')"
  ztotal+=" $(awk -v a="${z0[r]}" -v b="${z1[r]}" 'BEGIN { printf "%.3f", a + b }')"
done

row() {
  local label=$1 v z
  v=$(median <<<"$2")
  z=$(median <<<"$3")
  awk -v l="$label" -v v="$v" -v z="$z" 'BEGIN { printf "%-28s %9.3f s %9.3f s %8.2f\n", l, v, z, v / z }'
}

echo "vornbsp against zdbsp -R -t, median of $runs runs on $("${pinned[@]}" nproc) processors"
printf "%-28s %11s %11s %8s\n" "levels" "vornbsp" "zdbsp" "ratio"
row "freedoom2.wad, every level" "${times[v0]}" "${times[z0]}"
row "freedoom1.wad, every level" "${times[v1]}" "${times[z1]}"
row "total of both" "$vtotal" "$ztotal"
row "freedoom2.wad MAP12 alone" "${times[v2]}" "${times[z2]}"
