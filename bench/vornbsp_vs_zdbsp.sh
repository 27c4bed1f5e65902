#!/usr/bin/env bash
# Times vornbsp (Release build) against zdbsp -R -t (a REJECT of all zeroes, like vornbsp's),
# both measured in the same run, runs interleaved, figures as medians and ratios
# vornbsp / zdbsp of the whole process's wall-clock time:
#   1. every level of Freedoom's two main WADs in one run, their total, and MAP12 alone, on all
#      processors and pinned to one (taskset -c 0);
#   2. each level alone, extracted as a patch WAD of its own (vornbsp reads it over its main
#      WAD, as a mapper runs it; zdbsp reads the patch WAD), pinned to one processor and
#      unpinned; with each level's BLOCKMAP size (vornbsp --blockmap shared against zdbsp's),
#      the time of vornbsp --reject build (the REJECT from the lines of sight) beside zdbsp's
#      and the pairs of Sectors that REJECT marks;
#   3. the peak memory (largest resident set, /usr/bin/time) on all of freedoom2, pinned and
#      unpinned, and on two synthetic levels: 24420 two-sided LineDefs in a grid of rooms
#      (limitless nodes) and a room crossed by 130 lines each way (68000 segs, extended
#      nodes; zdbsp -X). The largest resident set is that of the largest single process:
#      vornbsp builds levels at once in worker processes, so the unpinned freedoom2 run is
#      also measured as the proportional set size summed over all its processes, sampled
#      from /proc while it runs (the same for zdbsp).
#
#   bench/vornbsp_vs_zdbsp.sh [RUNS]
#
# RUNS (default 7) timed runs of each case, after one that only warms the caches. VORNBSP
# names a vornbsp to measure; otherwise it is built in VORN_BUILD (default build-release under
# the source tree) with JOBS jobs (default 4). FREEDOOM_DIR is where freedoom1.wad and
# freedoom2.wad are. CPUS (for example 0,1) runs the unpinned passes on those processors only.
# LEVELS=no leaves out part 2, REJECT=no its REJECT figures. The files are written under TMPDIR
# (default /tmp): vornbsp flushes a file it replaces to disk and zdbsp does not, so
# TMPDIR=/dev/shm (a tmpfs, where a flush costs nothing) shows the builders' own times.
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

row() {
  local label=$1 v z
  v=$(median <<<"$2")
  z=$(median <<<"$3")
  awk -v l="$label" -v v="$v" -v z="$z" 'BEGIN { printf "%-28s %9.3f s %9.3f s %8.2f\n", l, v / 1e6, z / 1e6, v / z }'
}

processors=$(nproc)
# One pass over the cases on the processors given (a list for taskset).
whole_wads() {
  local cpus=$1 label=$2
  pin "$cpus"
  declare -A times=()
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
  pin "$all_cpus"
  # Totals per run over both WADs, then their median.
  local -a v0 v1 z0 z1
  read -r -a v0 <<<"${times[v0]}"; read -r -a v1 <<<"${times[v1]}"
  read -r -a z0 <<<"${times[z0]}"; read -r -a z1 <<<"${times[z1]}"
  local vtotal="" ztotal=""
  for ((r = 0; r < runs; ++r)); do
    vtotal+=" $((v0[r] + v1[r]))"
    ztotal+=" $((z0[r] + z1[r]))"
  done
  echo "vornbsp against zdbsp -R -t, median of $runs runs, $label"
  printf "%-28s %11s %11s %8s\n" "levels" "vornbsp" "zdbsp" "ratio"
  row "freedoom2.wad, every level" "${times[v0]}" "${times[z0]}"
  row "freedoom1.wad, every level" "${times[v1]}" "${times[z1]}"
  row "total of both" "$vtotal" "$ztotal"
  row "freedoom2.wad MAP12 alone" "${times[v2]}" "${times[z2]}"
  echo
}
whole_wads "${CPUS:-$all_cpus}" "on $processors processors"
whole_wads 0 "on one processor"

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

# The size of the BLOCKMAP entry of the first level in a WAD file.
blockmap_bytes() {
  perl -e '
    open(my $in, "<:raw", $ARGV[0]) or die; read($in, my $h, 12);
    my ($m, $n, $o) = unpack("a4 V V", $h); seek($in, $o, 0); read($in, my $d, 16 * $n);
    for my $i (0 .. $n - 1) { my ($off, $size, $name) = unpack("V V Z8", substr($d, 16 * $i, 16)); if ($name eq "BLOCKMAP") { print "$size\n"; exit } }
  ' "$1"
}

# The level's BLOCKMAP sizes (vornbsp --blockmap shared, zdbsp), and with REJECT=yes the
# median time of vornbsp --reject build over REJECT_RUNS runs (default 3) and the pairs its
# REJECT marks: sets b_vornbsp, b_zdbsp, r_median and r_pairs.
level_figures() {
  local iwad=$1 gamedef=$2 level=$3 pwad=$4 line run r=""
  line=$("$VORNBSP" --main "$iwad" --gamedef "$gamedef" --file "$pwad" --blockmap shared --out "$work/shared" "$level" 2>/dev/null)
  b_vornbsp=$(sed -n 's/.*BLOCKMAP \([0-9]*\) bytes.*/\1/p' <<<"$line")
  "$zdbsp" -R -t -o "$work/alone.wad" "$pwad" >/dev/null 2>&1
  b_zdbsp=$(blockmap_bytes "$work/alone.wad")
  r_median=0 r_pairs=0
  [[ "${REJECT:-yes}" == no ]] && return
  for ((run = 0; run < ${REJECT_RUNS:-3}; ++run)); do
    r+=" $(micros "$VORNBSP" --main "$iwad" --gamedef "$gamedef" --file "$pwad" --reject build --out "$work/reject" "$level")"
  done
  r_median=$(median <<<"$r")
  line=$("$VORNBSP" --main "$iwad" --gamedef "$gamedef" --file "$pwad" --reject build --out "$work/reject" "$level" 2>/dev/null)
  r_pairs=$(sed -n 's/.*REJECT marks \([0-9]*\) pairs.*/\1/p' <<<"$line")
  r_pairs=${r_pairs:-0}
}

if [[ "${LEVELS:-yes}" != no ]]; then
  mkdir -p "$work/levels"
  echo
  echo "Each level alone as a patch WAD: whole-process time, median of $runs runs, ratio vornbsp / zdbsp;"
  echo "BLOCKMAP bytes (vornbsp --blockmap shared, zdbsp); vornbsp --reject build: time, pairs of Sectors marked"
  printf "%-16s %10s %10s %7s   %10s %10s %7s   %8s %8s %6s   %10s %9s\n" "level" "1 cpu: v" "z" "ratio" \
    "$processors cpus: v" "z" "ratio" "BLOCKMAP" "zdbsp" "ratio" "REJECT" "pairs"
  declare -a pinned_ratios=() free_ratios=() blockmap_ratios=() reject_ratios=()
  blockmap_v=0 blockmap_z=0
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
      level_figures "$freedoom/$wad.wad" "$gamedef" "$level" "$pwad"
      pr=$(awk -v a="$pv" -v b="$pz" 'BEGIN { printf "%.2f", a / b }')
      fr=$(awk -v a="$fv" -v b="$fz" 'BEGIN { printf "%.2f", a / b }')
      br=$(awk -v a="$b_vornbsp" -v b="$b_zdbsp" 'BEGIN { printf "%.3f", a / b }')
      rr=$(awk -v a="$r_median" -v b="$fz" 'BEGIN { printf "%.2f", a / b }')
      pinned_ratios+=("$pr")
      free_ratios+=("$fr")
      blockmap_ratios+=("$br")
      reject_ratios+=("$rr")
      blockmap_v=$((blockmap_v + b_vornbsp))
      blockmap_z=$((blockmap_z + b_zdbsp))
      awk -v l="$wad $level" -v pv="$pv" -v pz="$pz" -v pr="$pr" -v fv="$fv" -v fz="$fz" -v fr="$fr" \
        -v bv="$b_vornbsp" -v bz="$b_zdbsp" -v br="$br" -v rt="$r_median" -v rp="$r_pairs" \
        'BEGIN { printf "%-16s %8.1f ms %7.1f ms %7s   %8.1f ms %7.1f ms %7s   %8d %8d %6s   %7.1f ms %9d\n", l, pv / 1e3, pz / 1e3, pr, fv / 1e3, fz / 1e3, fr, bv, bz, br, rt / 1e3, rp }'
    done
  done
  summary() {
    tr ' ' '\n' | sed '/^$/d' | sort -g | awk -v what="$1" '{ v[NR] = $1; if ($1 > 1.0) over++ }
      END { printf "%-10s ratios: median %.2f, largest %.2f, levels above 1.00: %d of %d\n", what, v[int((NR + 1) / 2)], v[NR], over, NR }'
  }
  summary "1 cpu" <<<"${pinned_ratios[*]}"
  summary "$processors cpus" <<<"${free_ratios[*]}"
  summary "BLOCKMAP" <<<"${blockmap_ratios[*]}"
  awk -v v="$blockmap_v" -v z="$blockmap_z" 'BEGIN { printf "BLOCKMAP   all levels: vornbsp %d bytes, zdbsp %d bytes, ratio %.4f\n", v, z, v / z }'
  if [[ "${REJECT:-yes}" != no ]]; then
    summary "REJECT" <<<"${reject_ratios[*]}"
    echo "(REJECT ratios: vornbsp --reject build against zdbsp -R -t on $processors processors)"
  fi
fi

# ---- 3. Peak memory -------------------------------------------------------------------------

# The largest resident set, in kilobytes, of the command.
peak_kb() {
  /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  cat "$work/rss"
}

# A patch WAD with one synthetic MAP01 (a player start, one Sector, walls of STARTAN3):
#   rooms N     an N x N grid of 64-unit rooms, every inner wall two-sided, one Sector each
#   crossing N  a room crossed by N two-sided lines each way, 32 units apart
synthetic_wad() {
  perl -e '
    use strict; use warnings;
    my ($kind, $n, $out) = @ARGV;
    my (@v, %vi, @l, @s, @sec);
    sub vx { my ($x, $y) = @_; my $k = "$x,$y"; $vi{$k} //= do { push @v, [$x, $y]; $#v }; }
    # One SideDef for each texture and Sector, shared by its LineDefs (a level may share them).
    my %si;
    sub sd { my ($tex, $sector) = @_; $si{"$tex,$sector"} //= do { push @s, [$tex, $sector]; $#s }; }
    if ($kind eq "rooms") {
      my $c = 64;
      for my $i (0 .. $n * $n - 1) { push @sec, [0, 128] }
      for my $r (0 .. $n) { for my $k (0 .. $n - 1) {     # horizontal edges, going east
        my ($below, $above) = ($r < $n ? $r * $n + $k : -1, $r > 0 ? ($r - 1) * $n + $k : -1);
        my ($a, $b) = (vx($k * $c, $r * $c), vx(($k + 1) * $c, $r * $c));
        if ($below >= 0 && $above >= 0) { push @l, [$a, $b, 4, sd("-", $above), sd("-", $below)] }
        elsif ($below >= 0) { push @l, [$b, $a, 1, sd("STARTAN3", $below), -1] }
        else { push @l, [$a, $b, 1, sd("STARTAN3", $above), -1] }
      } }
      for my $k (0 .. $n) { for my $r (0 .. $n - 1) {     # vertical edges, going north
        my ($left, $right) = ($k > 0 ? $r * $n + $k - 1 : -1, $k < $n ? $r * $n + $k : -1);
        my ($a, $b) = (vx($k * $c, $r * $c), vx($k * $c, ($r + 1) * $c));
        if ($left >= 0 && $right >= 0) { push @l, [$a, $b, 4, sd("-", $right), sd("-", $left)] }
        elsif ($right >= 0) { push @l, [$a, $b, 1, sd("STARTAN3", $right), -1] }
        else { push @l, [$b, $a, 1, sd("STARTAN3", $left), -1] }
      } }
    } else {
      my $w = ($n + 1) * 32;
      push @sec, [0, 128];
      my @c = (vx(0, 0), vx(0, $w), vx($w, $w), vx($w, 0));
      push @l, [$c[$_], $c[($_ + 1) % 4], 1, sd("STARTAN3", 0), -1] for 0 .. 3;
      for my $i (1 .. $n) {
        push @l, [vx(16, $i * 32), vx($w - 16, $i * 32), 4, sd("-", 0), sd("-", 0)];
        push @l, [vx($i * 32, 16), vx($i * 32, $w - 16), 4, sd("-", 0), sd("-", 0)];
      }
    }
    my @lumps = (["MAP01", ""], ["THINGS", pack("s5", 24, 24, 0, 1, 7)],
      ["LINEDEFS", join("", map { pack("s7", $_->[0], $_->[1], $_->[2], 0, 0, $_->[3], $_->[4]) } @l)],
      ["SIDEDEFS", join("", map { pack("s2 a8 a8 a8 s", 0, 0, "-", "-", $_->[0], $_->[1]) } @s)],
      ["VERTEXES", join("", map { pack("s2", @$_) } @v)], ["SEGS", ""], ["SSECTORS", ""], ["NODES", ""],
      ["SECTORS", join("", map { pack("s2 a8 a8 s3", @$_, "FLOOR4_8", "CEIL3_5", 160, 0, 0) } @sec)],
      ["REJECT", ""], ["BLOCKMAP", ""]);
    my ($data, $dir) = ("", "");
    for my $e (@lumps) { $dir .= pack("V V a8", 12 + length($data), length($e->[1]), $e->[0]); $data .= $e->[1]; }
    open(my $o, ">:raw", $out) or die "$out: $!";
    print $o pack("a4 V V", "PWAD", scalar(@lumps), 12 + length($data)), $data, $dir;
    close($o) or die "$out: $!";
  ' "$@"
}

# The largest resident set, in kilobytes, of the command.
peak_kb() {
  /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  cat "$work/rss"
}

# Peak memory of vornbsp (its arguments before the first --, then zdbsp's), median of 3 runs.
memory_row() {
  local label=$1 v="" z="" run
  shift
  local -a vargs=() zargs=()
  while [[ $1 != -- ]]; do vargs+=("$1"); shift; done
  shift
  zargs=("$@")
  for run in 1 2 3; do
    v+=" $(peak_kb "$VORNBSP" "${vargs[@]}")"
    z+=" $(peak_kb "$zdbsp" "${zargs[@]}")"
  done
  awk -v l="$label" -v v="$(median <<<"$v")" -v z="$(median <<<"$z")" \
    'BEGIN { printf "%-34s vornbsp %7.1f MB  zdbsp %7.1f MB  ratio %.2f\n", l, v / 1024, z / 1024, v / z }'
}

# The peak of the proportional set size (kilobytes) summed over the command and its
# children, sampled from /proc as often as it can be read while the command runs.
peak_pss_kb() {
  perl -e '
    use strict; use warnings; use POSIX ":sys_wait_h";
    my $pid = fork() // die "fork: $!";
    if ($pid == 0) { open(STDOUT, ">", "/dev/null"); open(STDERR, ">", "/dev/null"); exec(@ARGV) or exit 127; }
    sub pss { my $total = 0; for my $p (@_) { open(my $f, "<", "/proc/$p/smaps_rollup") or next;
      while (<$f>) { $total += $1 if /^Pss:\s+(\d+)/; } } return $total; }
    sub tree { my @all = (shift); for (my $i = 0; $i < @all; ++$i) { my $p = $all[$i];
      open(my $f, "<", "/proc/$p/task/$p/children") or next; push @all, split(" ", <$f> // ""); } return @all; }
    my $peak = 0;
    while (waitpid($pid, WNOHANG) == 0) { my $now = pss(tree($pid)); $peak = $now if $now > $peak; }
    $? == 0 or die "failed: @ARGV\n";
    print "$peak\n";
  ' "$@"
}

synthetic_wad rooms 110 "$work/rooms.wad"
synthetic_wad crossing 130 "$work/crossing.wad"
echo
echo "Peak memory (largest resident set), median of 3 runs"
for cpus in 0 "$all_cpus"; do
  pin "$cpus"
  label="$(nproc) cpus"
  [[ $cpus == 0 ]] && label="1 cpu"
  memory_row "freedoom2.wad, $label" --main "$freedoom/freedoom2.wad" --gamedef doom2 --out "$work/memory" \
    -- -R -t -o "$work/memory.wad" "$freedoom/freedoom2.wad"
  memory_row "24420 LineDefs in rooms, $label" --main "$freedoom/freedoom2.wad" --gamedef doom2 --file "$work/rooms.wad" \
    --nodeformat auto --out "$work/memory" MAP01 -- -R -t -o "$work/memory.wad" "$work/rooms.wad"
  memory_row "68000 segs crossing, $label" --main "$freedoom/freedoom2.wad" --gamedef doom2 --file "$work/crossing.wad" \
    --nodeformat auto --out "$work/memory" MAP01 -- -R -t -X -o "$work/memory.wad" "$work/crossing.wad"
done
pin "$all_cpus"
v="" z=""
for run in 1 2 3; do
  v+=" $(peak_pss_kb "$VORNBSP" --main "$freedoom/freedoom2.wad" --gamedef doom2 --out "$work/memory")"
  z+=" $(peak_pss_kb "$zdbsp" -R -t -o "$work/memory.wad" "$freedoom/freedoom2.wad")"
done
awk -v l="freedoom2.wad, all processes" -v v="$(median <<<"$v")" -v z="$(median <<<"$z")" \
  'BEGIN { printf "%-34s vornbsp %7.1f MB  zdbsp %7.1f MB  ratio %.2f (summed PSS)\n", l, v / 1024, z / 1024, v / z }'
