#!/usr/bin/env bash
# Times vornbsp (Release build) against zdbsp -R -t (a REJECT of all zeroes, like vornbsp's),
# both measured in the same run, runs interleaved, figures as medians and ratios
# vornbsp / zdbsp of the whole process's wall-clock time:
#   1. every level of Freedoom's two main WADs in one run, their total, and MAP12 alone;
#   2. each level alone, extracted as a patch WAD of its own (vornbsp reads it over its main
#      WAD, as a mapper runs it; zdbsp reads the patch WAD), pinned to one processor
#      (taskset -c 0) and unpinned;
#   3. the peak memory (largest resident set, /usr/bin/time) on all of freedoom2, pinned and
#      unpinned.
#
#   bench/vornbsp_vs_zdbsp.sh [RUNS]
#
# RUNS (default 7) timed runs of each case, after one that only warms the caches. VORNBSP
# names a vornbsp to measure; otherwise it is built in VORN_BUILD (default build-release under
# the source tree) with JOBS jobs (default 4). FREEDOOM_DIR is where freedoom1.wad and
# freedoom2.wad are. CPUS (for example 0,1) runs part 1 on those processors only. LEVELS=no
# leaves out part 2.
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
if [[ ! -x /usr/bin/time ]]; then
  echo "/usr/bin/time is missing (Debian package time)" >&2
  exit 1
fi
if [[ -z "${VORNBSP:-}" ]]; then
  build=${VORN_BUILD:-$root/build-release}
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORN_TESTS=OFF >/dev/null
  cmake --build "$build" --target vornbsp -j "${JOBS:-4}" >/dev/null
  VORNBSP=$build/vornbsp
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The processors this shell may use, restored after each pinned part. Pinning the shell itself
# (rather than starting each program through taskset) keeps taskset's own start-up out of the
# times; the programs inherit the shell's processors.
all_cpus=$(taskset -pc $$ | sed 's/.*: //')
pin() { taskset -pc "$1" $$ >/dev/null; }

# Microseconds the command takes, measured with the shell's own clock (no process of its
# own in the measured span); the command must succeed.
micros() {
  local start end
  start=${EPOCHREALTIME/./}
  "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  end=${EPOCHREALTIME/./}
  echo $((end - start))
}

median() {
  tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# ---- 1. Whole WADs --------------------------------------------------------------------------

# The cases: a name, the vornbsp arguments after --out, the zdbsp arguments before the WAD.
names=(freedoom2 freedoom1 MAP12)
vornbsp_args=("--main $freedoom/freedoom2.wad --gamedef doom2"
              "--main $freedoom/freedoom1.wad --gamedef doom"
              "--main $freedoom/freedoom2.wad --gamedef doom2 MAP12")
zdbsp_args=("$freedoom/freedoom2.wad" "$freedoom/freedoom1.wad" "-m MAP12 $freedoom/freedoom2.wad")

if [[ -n "${CPUS:-}" ]]; then pin "$CPUS"; fi
declare -A times
for ((run = 0; run <= runs; ++run)); do
  for i in "${!names[@]}"; do
    # shellcheck disable=SC2086  # the argument lists are split on purpose
    v=$(micros "$VORNBSP" --out "$work/vornbsp" ${vornbsp_args[$i]})
    # shellcheck disable=SC2086
    z=$(micros "$zdbsp" -R -t -o "$work/zdbsp.wad" ${zdbsp_args[$i]})
    if ((run > 0)); then  # the first run only warms the caches
      times[v$i]+=" $v"
      times[z$i]+=" $z"
    fi
  done
done
processors=$(nproc)
pin "$all_cpus"

# Totals per run over both WADs, then their median.
read -r -a v0 <<<"${times[v0]}"; read -r -a v1 <<<"${times[v1]}"
read -r -a z0 <<<"${times[z0]}"; read -r -a z1 <<<"${times[z1]}"
vtotal="" ztotal=""
for ((r = 0; r < runs; ++r)); do
  vtotal+=" $((v0[r] + v1[r]))"
  ztotal+=" $((z0[r] + z1[r]))"
done

row() {
  local label=$1 v z
  v=$(median <<<"$2")
  z=$(median <<<"$3")
  awk -v l="$label" -v v="$v" -v z="$z" 'BEGIN { printf "%-28s %9.3f s %9.3f s %8.2f\n", l, v / 1e6, z / 1e6, v / z }'
}

echo "vornbsp against zdbsp -R -t, median of $runs runs on $processors processors"
printf "%-28s %11s %11s %8s\n" "levels" "vornbsp" "zdbsp" "ratio"
row "freedoom2.wad, every level" "${times[v0]}" "${times[z0]}"
row "freedoom1.wad, every level" "${times[v1]}" "${times[z1]}"
row "total of both" "$vtotal" "$ztotal"
row "freedoom2.wad MAP12 alone" "${times[v2]}" "${times[z2]}"

# ---- 2. Each level alone --------------------------------------------------------------------

# Writes the level's marker and the ten entries after it as a patch WAD of their own.
extract_level() {
  perl -e '
    use strict; use warnings;
    my ($wad, $level, $out) = @ARGV;
    open(my $in, "<:raw", $wad) or die "$wad: $!";
    read($in, my $header, 12) == 12 or die "$wad: short header";
    my ($magic, $count, $offset) = unpack("a4 V V", $header);
    seek($in, $offset, 0) or die; read($in, my $dir, 16 * $count) == 16 * $count or die "$wad: short directory";
    my @entries = map { [unpack("V V Z8", substr($dir, 16 * $_, 16))] } 0 .. $count - 1;
    my ($marker) = grep { $entries[$_][2] eq $level } 0 .. $#entries;
    defined $marker or die "$level is not in $wad";
    my ($data, $table) = ("", "");
    for my $e (@entries[$marker .. $marker + 10]) {
      my $bytes = "";
      if ($e->[1] > 0) { seek($in, $e->[0], 0) or die; read($in, $bytes, $e->[1]) == $e->[1] or die "$wad: short entry"; }
      $table .= pack("V V a8", 12 + length($data), length($bytes), $e->[2]);
      $data .= $bytes;
    }
    open(my $o, ">:raw", $out) or die "$out: $!";
    print $o pack("a4 V V", "PWAD", 11, 12 + length($data)), $data, $table;
    close($o) or die "$out: $!";
  ' "$@"
}

# The level names of a main WAD: markers followed by THINGS.
level_names() {
  perl -e '
    open(my $in, "<:raw", $ARGV[0]) or die; read($in, my $h, 12);
    my ($m, $n, $o) = unpack("a4 V V", $h); seek($in, $o, 0); read($in, my $d, 16 * $n);
    my @names = map { unpack("Z8", substr($d, 16 * $_ + 8, 8)) } 0 .. $n - 1;
    for my $i (0 .. $n - 2) { print "$names[$i]\n" if $names[$i + 1] eq "THINGS"; }
  ' "$1"
}

# One level alone in the current pinning: sets v_median and z_median (microseconds).
time_level() {
  local iwad=$1 gamedef=$2 level=$3 pwad=$4 v="" z="" run
  for ((run = 0; run <= runs; ++run)); do
    local tv tz
    tv=$(micros "$VORNBSP" --main "$iwad" --gamedef "$gamedef" --file "$pwad" --out "$work/alone" "$level")
    tz=$(micros "$zdbsp" -R -t -o "$work/alone.wad" "$pwad")
    if ((run > 0)); then v+=" $tv"; z+=" $tz"; fi
  done
  v_median=$(median <<<"$v")
  z_median=$(median <<<"$z")
}

if [[ "${LEVELS:-yes}" != no ]]; then
  mkdir -p "$work/levels"
  echo
  echo "Each level alone as a patch WAD: whole-process time, median of $runs runs, ratio vornbsp / zdbsp"
  printf "%-16s %10s %10s %7s   %10s %10s %7s\n" "level" "1 cpu: v" "z" "ratio" "$processors cpus: v" "z" "ratio"
  declare -a pinned_ratios=() free_ratios=()
  for wad in freedoom1 freedoom2; do
    gamedef=doom; [[ $wad == freedoom2 ]] && gamedef=doom2
    for level in $(level_names "$freedoom/$wad.wad"); do
      pwad="$work/levels/$wad-$level.wad"
      extract_level "$freedoom/$wad.wad" "$level" "$pwad"
      pin 0
      time_level "$freedoom/$wad.wad" "$gamedef" "$level" "$pwad"
      pv=$v_median pz=$z_median
      pin "$all_cpus"
      time_level "$freedoom/$wad.wad" "$gamedef" "$level" "$pwad"
      fv=$v_median fz=$z_median
      pr=$(awk -v a="$pv" -v b="$pz" 'BEGIN { printf "%.2f", a / b }')
      fr=$(awk -v a="$fv" -v b="$fz" 'BEGIN { printf "%.2f", a / b }')
      pinned_ratios+=("$pr")
      free_ratios+=("$fr")
      awk -v l="$wad $level" -v pv="$pv" -v pz="$pz" -v pr="$pr" -v fv="$fv" -v fz="$fz" -v fr="$fr" \
        'BEGIN { printf "%-16s %8.1f ms %7.1f ms %7s   %8.1f ms %7.1f ms %7s\n", l, pv / 1e3, pz / 1e3, pr, fv / 1e3, fz / 1e3, fr }'
    done
  done
  summary() {
    tr ' ' '\n' | sed '/^$/d' | sort -g | awk -v what="$1" '{ v[NR] = $1; if ($1 > 1.0) over++ }
      END { printf "%-10s ratios: median %.2f, largest %.2f, levels above 1.00: %d of %d\n", what, v[int((NR + 1) / 2)], v[NR], over, NR }'
  }
  summary "1 cpu" <<<"${pinned_ratios[*]}"
  summary "$processors cpus" <<<"${free_ratios[*]}"
fi

# ---- 3. Peak memory -------------------------------------------------------------------------

# The largest resident set, in kilobytes, of the command.
peak_kb() {
  /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  cat "$work/rss"
}

echo
echo "Peak memory on all of freedoom2.wad (largest resident set), median of 3 runs"
for cpus in 0 "$all_cpus"; do
  pin "$cpus"
  v="" z=""
  for run in 1 2 3; do
    v+=" $(peak_kb "$VORNBSP" --main "$freedoom/freedoom2.wad" --gamedef doom2 --out "$work/memory")"
    z+=" $(peak_kb "$zdbsp" -R -t -o "$work/memory.wad" "$freedoom/freedoom2.wad")"
  done
  label="$(nproc) cpus"
  [[ $cpus == 0 ]] && label="1 cpu"
  awk -v l="$label" -v v="$(median <<<"$v")" -v z="$(median <<<"$z")" \
    'BEGIN { printf "%-10s vornbsp %7.1f MB  zdbsp %7.1f MB  ratio %.2f\n", l, v / 1024, z / 1024, v / z }'
done
pin "$all_cpus"
