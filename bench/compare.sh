#!/usr/bin/env bash
# Times morvane-cli build as a whole process against two references on the
# same work: otf2bdf, an established font-file-to-BDF converter, and
# morvane-render-limit (bench/render_limit.c), which only opens the font with
# FreeType, sets the size and renders the same characters to 8-bit bitmaps:
# the least any program doing this work can cost. DejaVu Serif Bold, the 161
# characters of the built-in set.
#
# Usage: bench/compare.sh [--all] [rounds]   (default 40 rounds)
#   --all   also runs the in-process benchmarks (bench/morvane-bench): the
#           build shares, per-glyph costs and the core loops, as medians of
#           9 repetitions
#
# Method. A round runs every command a few times (one warm-up, then 3 timed
# runs, hyperfine's median of the three), the commands one after the other in
# an order that moves on by one every round, so that none is always first or
# always right after a given other. A ratio is taken inside each round, from
# two commands timed seconds apart under the same load; the figure is the
# median of the per-round ratios, with their 25th and 75th percentiles (the
# spread). A change in the machine's load shifts both sides of a round alike
# instead of falling on one command, as it did when each ran as one block.
#
# The same pixel height: Morvane's positive --height is the cell height
# (ascent + descent, as CreateFontW takes it) while otf2bdf takes a point size
# at a resolution, which is the em size. So all get the em size: morvane-cli
# a negative height (--height -20), otf2bdf -p 20 at -r 72 (72 dpi makes a
# point one pixel), morvane-render-limit the em. For this face a 20-pixel em
# is what the program's start-up height of 24 (cell) gives: `--height 24`
# writes the same file.
#
# The same characters: the built-in set is Windows-1251 codes, so morvane-cli
# reads them through RUSSIAN_CHARSET and the others get the same 161
# characters as Unicode: 32..126, Ё (1025), ё (1105) and А..я (1040..1103).
#
# morvane-cli --face asks fontconfig for the face, which loads its
# configuration on every run: that run is timed beside --font-file.
#
# Every command writes a new file on every run (--prepare removes it):
# replacing an existing file is a different cost on some file systems (ext4
# pushes the data of a file renamed over another to disk at once), and
# otf2bdf overwrites in place while Morvane replaces through a temporary file.
# otf2bdf exits with status 8 even when it succeeds, hence hyperfine -i; the
# outputs are checked afterwards instead.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$(pwd)
all=0
if [ "${1:-}" = "--all" ]; then all=1; shift; fi
rounds=${1:-40}
runs_per_round=3

tools/install-deps otf2bdf hyperfine libbenchmark-dev time

build=build/bench-native
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVANE_BENCH=ON -DMORVANE_SANITIZE=OFF >/dev/null
targets=(morvane-cli morvane-render-limit)
[ $all = 1 ] && targets+=(morvane-bench)
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target "${targets[@]}" >/dev/null
cli=$root/$build/cli/morvane-cli
limit=$root/$build/bench/morvane-render-limit

face=/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf
[ -f "$face" ] || { echo "compare.sh: $face is missing (fonts-dejavu-core)" >&2; exit 1; }
subset="32_126 1025 1105 1040_1103"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

fon2() { echo "$cli build --font-file $face --weight 700 --charset RUSSIAN_CHARSET --output out.fon2 $*"; }
names=() commands=() prepares=()
add() { names+=("$1"); commands+=("$2"); prepares+=("${3:-rm -f out.fon2 out.png}"); }
add otf2bdf "otf2bdf -r 72 -p 20 -l '$subset' -o out.bdf $face" "rm -f out.bdf"
add limit20 "$limit $face 20 $subset" true
add limit80 "$limit $face 80 $subset" true
add limit400 "$limit $face 400 $subset" true
add file20 "$(fon2 --height -20)"
add preview20 "$(fon2 --height -20 --preview out.png)"
add file80 "$(fon2 --height -80)"
add file400 "$(fon2 --height -400)"
add height512 "$(fon2 --height 512)"
name_cmd="$cli build --face 'DejaVu Serif' --height -20 --weight 700 --charset RUSSIAN_CHARSET --output out.fon2"
add face20 "$name_cmd"

count=${#names[@]}
for round in $(seq 0 $((rounds - 1))); do
  args=()
  for k in $(seq 0 $((count - 1))); do
    i=$(( (k + round) % count ))
    args+=(--prepare "${prepares[$i]}" -n "${names[$i]}" "${commands[$i]}")
  done
  hyperfine -N -i -w 1 -r "$runs_per_round" --style none --export-csv "round-$round.csv" "${args[@]}" \
    >hyperfine.log 2>&1 || { cat hyperfine.log; exit 1; }
done

# Each command once more, to check what it wrote.
eval "otf2bdf -r 72 -p 20 -l '$subset' -o out.bdf $face" || true
bdf_chars=$(grep -c '^STARTCHAR' out.bdf || true)
eval "$(fon2 --height -20 --preview out.png)" >/dev/null
fon2_file=$("$cli" inspect out.fon2 | grep -m1 '^codes:' || true)
png_bytes=$(wc -c <out.png)
eval "$name_cmd" >name.log
face_used=$(cut -d, -f4- name.log)

# Peak resident memory: the start-up work, height 512, and the largest work
# measured here: every code 1..255 at height 1000, italic, with a Border and
# a Threshold filter.
for i in $(seq 1 255); do printf "\\$(printf '%03o' "$i")"; done >all-codes.txt
cat >filters.txt <<'EOF'
Border 0 -1 -1 -1 0  -1 -2 -3 -2 -1  -1 -3 -3 -1  -1 -2 -3 -2 -1  0 -1 -1 -1 0
Threshold low 2 high 28
EOF
peak() {
  /usr/bin/time -f '%M' -o rss.txt "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; echo 0; return; }
  tail -1 rss.txt
}
rss20=$(peak $(fon2 --height -20))
rss512=$(peak $(fon2 --height 512))
rss99=$(peak "$cli" build --font-file "$face" --height 99 --weight 700 --chars all-codes.txt --filters filters.txt \
  --output large.fon2)
rss1000=$(peak "$cli" build --font-file "$face" --height 1000 --weight 700 --italic --chars all-codes.txt \
  --filters filters.txt --output large.fon2)

echo "$rounds rounds, $runs_per_round runs of each command a round ($(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) CPUs);"
echo "medians of the per-round figures [25th-75th percentile]:"
cat round-*.csv | awk -F, '
  function sorted(list, a,   n, i, j, t) {
    n = split(list, a, " ")
    for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
    return n
  }
  # The p-quantile by linear interpolation between the sorted samples.
  function quantile(a, n, p,   h, lo) {
    h = (n - 1) * p + 1; lo = int(h)
    return lo >= n ? a[n] : a[lo] + (h - lo) * (a[lo + 1] - a[lo])
  }
  function spread(list, scale, format,   a, n) {
    n = sorted(list, a)
    return sprintf(format " [" format "-" format "]", quantile(a, n, 0.5) * scale, quantile(a, n, 0.25) * scale,
                   quantile(a, n, 0.75) * scale)
  }
  $1 == "command" { round++; next }
  { ms[round, $1] = $4 * 1000; cpu[round, $1] = ($5 + $6) * 1000; seen[$1] = 1 }
  END {
    for (r = 1; r <= round; r++) for (c in seen) { times[c] = times[c] " " ms[r, c]; cpus[c] = cpus[c] " " cpu[r, c] }
    split("otf2bdf limit20 limit80 limit400 file20 preview20 face20 file80 file400 height512", order, " ")
    printf "  %-16s %-28s %s\n", "", "elapsed", "processor time (user + system)"
    for (k = 1; k in order; k++) {
      c = order[k]
      if (c in seen) printf "  %-16s %-28s %s\n", c, spread(times[c], 1, "%.3f") " ms", spread(cpus[c], 1, "%.3f") " ms"
    }
    split("file20/limit20/1.25 file20/otf2bdf/0.8 face20/otf2bdf/- " \
          "file80/limit80/1.5 file400/limit400/1.5 preview20/file20/1.5", pairs, " ")
    for (k = 1; k in pairs; k++) {
      split(pairs[k], p, "/")
      if (!(p[1] in seen) || !(p[2] in seen)) continue
      wall = ""; proc = ""
      for (r = 1; r <= round; r++) {
        wall = wall " " ms[r, p[1]] / ms[r, p[2]]
        if (cpu[r, p[2]] > 0) proc = proc " " cpu[r, p[1]] / cpu[r, p[2]]
      }
      printf "  ratio %-26s %-20s %s%s\n", p[1] " / " p[2], spread(wall, 1, "%.2f"), spread(proc, 1, "%.2f"),
             p[3] == "-" ? "" : "  (target <= " p[3] ")"
    }
  }'
echo "  (file20: morvane-cli build --font-file at em 20; preview20 the same with --preview; face20: --face;"
echo "   file80, file400: em 80 and 400; height512: --height 512, target <= 25 ms)"
echo "outputs: otf2bdf $bdf_chars glyphs; morvane-cli $fon2_file; preview $png_bytes bytes;$face_used"
echo "peak resident memory (target < 64 MiB for any build, <= 12 MB at height 512):"
echo "  start-up work $((rss20 / 1024)) MiB ($rss20 KiB); height 512: $rss512 KiB"
echo "  255 codes at height 99 with Border + Threshold: $rss99 KiB"
echo "  255 codes at height 1000, italic, Border + Threshold: $rss1000 KiB"

if [ $all = 1 ]; then
  echo
  echo "in-process benchmarks (medians of 9 repetitions):"
  "$root/$build/bench/morvane-bench" --benchmark_repetitions=9 --benchmark_report_aggregates_only=true \
    --benchmark_min_time=0.2 2>/dev/null | grep -E '_median|^Benchmark|^-+$'
fi
