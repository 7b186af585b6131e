#!/usr/bin/env bash
# Times morvane-cli build against otf2bdf, an established font-file-to-BDF
# converter, on the same work: DejaVu Serif Bold, the 161 characters of the
# built-in set, the same em size. Each process is timed as a whole by
# hyperfine over repeated runs in one sitting; the script prints the medians
# and the ratios, then the peak resident memory of a large build.
#
# Usage: bench/compare.sh [--all] [runs]   (default 60 runs of each, in 5 rounds)
#   --all   also runs the in-process benchmarks (bench/morvane-bench): the
#           build shares, per-glyph costs and the core loops, as medians of
#           9 repetitions
#
# The same pixel height: Morvane's positive --height is the cell height
# (ascent + descent, as CreateFontW takes it) while otf2bdf takes a point size
# at a resolution, which is the em size. So both get the em size: morvane-cli
# a negative height (--height -20), otf2bdf -p 20 at -r 72 (72 dpi makes a
# point one pixel). For this face a 20-pixel em is what the program's
# start-up height of 24 (cell) gives: `--height 24` writes the same file.
#
# The same characters: the built-in set is Windows-1251 codes, so morvane-cli
# reads them through RUSSIAN_CHARSET and otf2bdf gets the same 161 characters
# as Unicode: 32..126, Ё (1025), ё (1105) and А..я (1040..1103).
#
# morvane-cli --face asks fontconfig for the face, which loads its
# configuration on every run: that run is timed beside --font-file.
#
# Both write a new file on every run (--prepare removes it): replacing an
# existing file is a different cost on some file systems (ext4 pushes the
# data of a file renamed over another to disk at once), and otf2bdf
# overwrites in place while Morvane replaces through a temporary file.
# otf2bdf exits with status 8 even when it succeeds, hence hyperfine -i; the
# outputs are checked afterwards instead.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$(pwd)
all=0
if [ "${1:-}" = "--all" ]; then all=1; shift; fi
runs=${1:-60}

tools/install-deps otf2bdf hyperfine libbenchmark-dev time

build=build/bench-native
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVANE_BENCH=ON -DMORVANE_SANITIZE=OFF >/dev/null
targets=(morvane-cli)
[ $all = 1 ] && targets+=(morvane-bench)
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target "${targets[@]}" >/dev/null
cli=$root/$build/cli/morvane-cli

face=/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf
[ -f "$face" ] || { echo "compare.sh: $face is missing (fonts-dejavu-core)" >&2; exit 1; }
em=20
subset="32_126 1025 1105 1040_1103"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

otf2bdf_cmd="otf2bdf -r 72 -p $em -l '$subset' -o out.bdf $face"
file_cmd="$cli build --font-file $face --height -$em --weight 700 --charset RUSSIAN_CHARSET --output out.fon2"
name_cmd="$cli build --face 'DejaVu Serif' --height -$em --weight 700 --charset RUSSIAN_CHARSET --output out.fon2"

# Five rounds of the three commands, so a change in the machine's load
# (other builds) falls on all three alike; the figure is the median of the
# five round medians.
rounds=5
per_round=$(( (runs + rounds - 1) / rounds ))
for round in $(seq 1 $rounds); do
  hyperfine -N -i -w 3 -r "$per_round" --style basic --export-csv "times-$round.csv" \
    --prepare "rm -f out.bdf" -n otf2bdf "$otf2bdf_cmd" \
    --prepare "rm -f out.fon2" -n "morvane-cli --font-file" "$file_cmd" \
    --prepare "rm -f out.fon2" -n "morvane-cli --face" "$name_cmd" >hyperfine.log 2>&1 ||
    { cat hyperfine.log; exit 1; }
done

# Each command once more, to check what it wrote.
eval "$otf2bdf_cmd" || true
bdf_chars=$(grep -c '^STARTCHAR' out.bdf || true)
eval "$file_cmd" >/dev/null
fon2_file=$("$cli" inspect out.fon2 | grep -m1 '^codes:' || true)
eval "$name_cmd" >name.log
face_used=$(cut -d, -f4- name.log)

# Peak resident memory of the large build: every code 1..255 at height 99
# with a Border and a Threshold filter.
for i in $(seq 1 255); do printf "\\$(printf '%03o' "$i")"; done >all-codes.txt
cat >filters.txt <<'EOF'
Border 0 -1 -1 -1 0  -1 -2 -3 -2 -1  -1 -3 -3 -1  -1 -2 -3 -2 -1  0 -1 -1 -1 0
Threshold low 2 high 28
EOF
/usr/bin/time -f '%M' -o rss.txt "$cli" build --font-file "$face" --height 99 --weight 700 \
  --chars all-codes.txt --filters filters.txt --output large.fon2 >/dev/null 2>&1
rss_kib=$(tail -1 rss.txt)

echo "hyperfine: $rounds rounds of $per_round runs each ($(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) CPUs):"
cat times-*.csv | awk -F, -v file="morvane-cli --font-file" -v name="morvane-cli --face" '
  function middle(list,   n, a, i, j, t) {
    n = split(list, a, " ")
    for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  $1 == "command" { for (i = 1; i <= NF; i++) col[$i] = i; next }
  { c = $col["command"]; if (!(c in medians)) order[++count] = c
    medians[c] = medians[c] " " $col["median"] * 1000
    v = $col["min"] * 1000
    if (!(c in low) || v < low[c]) low[c] = v }
  END {
    for (k = 1; k <= count; k++) {
      c = order[k]; m[c] = middle(medians[c])
      printf "  %-30s median %8.3f ms  (round medians%s; min %.3f)\n", c, m[c], medians[c], low[c]
    }
    printf "ratio --font-file / otf2bdf: %.2f  (target <= 0.9)\n", m[file] / m["otf2bdf"]
    printf "ratio --face / otf2bdf:      %.2f  (fontconfig loaded on every run)\n", m[name] / m["otf2bdf"]
    printf "ratios of the fastest runs, less touched by load: %.2f and %.2f\n", low[file] / low["otf2bdf"],
      low[name] / low["otf2bdf"]
  }'
echo "outputs: otf2bdf $bdf_chars glyphs; morvane-cli $fon2_file;$face_used"
echo "peak resident memory, 255 codes at height 99 with Border + Threshold: $((rss_kib / 1024)) MiB ($rss_kib KiB; target < 64 MiB)"

if [ $all = 1 ]; then
  echo
  echo "in-process benchmarks (medians of 9 repetitions):"
  "$root/$build/bench/morvane-bench" --benchmark_repetitions=9 --benchmark_report_aggregates_only=true \
    --benchmark_min_time=0.2 2>/dev/null | grep -E '_median|^Benchmark|^-+$'
fi
