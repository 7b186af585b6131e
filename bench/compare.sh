#!/usr/bin/env bash
# Times morvane-cli build as a whole process against the least work that
# writes the same file: morvane-fon2-limit (bench/fon2_limit.c), which opens
# the same font file with FreeType at the same size and load flags, renders
# coverage straight into one reused canvas as palette indices, makes the same
# run-length packets and writes the file at once. Its face: variant first
# asks fontconfig for the face, as --face does. Every work timed is checked
# with cmp: the limit must write exactly morvane-cli's bytes, or the script
# fails; so are the other heights and code sets below, untimed.
#
# Usage: bench/compare.sh [--all] [--check] [--cli PROGRAM] [rounds]   (default 40 rounds)
#   --all   also runs the in-process benchmarks (bench/morvane-bench), as
#           medians of 9 repetitions
#   --check only the cmp checks, nothing timed
#   --cli   compares the limit with that morvane-cli (another tree's build)
#           instead of this tree's
#
# Method. A round runs every command once to warm up and 3 times timed
# (hyperfine's median of the three), the commands one after the other in an
# order that moves on by one every round, so that none is always first or
# always right after a given other. A ratio is taken inside each round, from
# two commands timed seconds apart under the same load; the figure is the
# median of the per-round ratios, with their 25th and 75th percentiles.
#
# The work: DejaVu Serif Bold at weight 700, RUSSIAN_CHARSET, the 161
# characters of the built-in set or every code 1..255; a negative height is
# the em (-20 is what the start-up cell height 24 gives for this face: the
# same file); height 12 of Liberation Sans is drawn bilevel (its gasp table
# asks for no smoothing at 9..17 pixels per em). The limit gets each code's
# character as Unicode, from iconv, as morvane-cli reads them.
#
# Every command writes a new file on every run (--prepare removes it).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$(pwd)
all=0 check_only=0 other_cli=
while [ $# -gt 0 ]; do
  case $1 in
    --all) all=1; shift ;;
    --check) check_only=1; shift ;;
    --cli) other_cli=$(realpath "${2:?--cli needs a program}"); shift 2 ;;
    *) break ;;
  esac
done
rounds=${1:-40}
runs_per_round=3

tools/install-deps hyperfine libbenchmark-dev time

build=build/bench-native
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVANE_BENCH=ON -DMORVANE_SANITIZE=OFF >/dev/null
targets=(morvane-cli morvane-fon2-limit)
[ $all = 1 ] && targets+=(morvane-bench)
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target "${targets[@]}" >/dev/null
cli=${other_cli:-$root/$build/cli/morvane-cli}
limit=$root/$build/bench/morvane-fon2-limit

face=/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf
bilevel_face=/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf
for f in "$face" "$bilevel_face"; do
  [ -f "$f" ] || { echo "compare.sh: $f is missing (fonts-dejavu-core, fonts-liberation)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The codes and the characters the limit draws for them.
map161="32_126:32 168:1025 184:1105 192_255:1040"
map255=""
for i in $(seq 1 255); do
  printf "\\$(printf '%03o' "$i")" >>all-codes.txt
  character=$( (printf "\\$(printf '%03o' "$i")" | iconv -f CP1251 -t UCS-4LE 2>/dev/null || true) | od -An -tu4 |
    tr -d ' ')
  map255+=" $i:${character:--}"
done
batch_heights=$(seq -s, 12 2 50)

mc() { echo "$cli build --weight 700 --charset RUSSIAN_CHARSET $*"; }  # morvane-cli's build
file161() { mc --font-file "$face" --height "$1" --output "$2"; }
file255() { mc --font-file "$face" --chars all-codes.txt --height "$1" --output "$2"; }
: >batch.txt
k=0
for h in ${batch_heights//,/ }; do
  k=$((k + 1))
  echo "--font-file $face --weight 700 --charset RUSSIAN_CHARSET --height $h --output batch-$k.fon2" >>batch.txt
done

# name, command, files it writes, and the limit's pair: name and command.
names=() commands=() outputs=()
add() { names+=("$1"); commands+=("$2"); outputs+=("$3"); }
pairs=()  # morvane-cli command / its limit / target
for h in -20 -80 1000; do
  add "file$h" "$(file161 "$h" "file$h.fon2")" "file$h.fon2"
  add "limit$h" "$limit $face $h limit$h.fon2 $map161" "limit$h.fon2"
  add "all$h" "$(file255 "$h" "all$h.fon2")" "all$h.fon2"
  add "limitAll$h" "$limit $face $h limitAll$h.fon2$map255" "limitAll$h.fon2"
  pairs+=("file$h/limit$h/1.15" "all$h/limitAll$h/1.15")
done
add face20 "$(mc --face "'DejaVu Serif'" --height -20 --output face20.fon2)" face20.fon2
add limitFace20 "$limit 'face:DejaVu Serif' -20 limitFace20.fon2 $map161" limitFace20.fon2
add bilevel12 "$cli build --font-file $bilevel_face --charset RUSSIAN_CHARSET --height 12 --output bilevel12.fon2" \
  bilevel12.fon2
add limitBilevel12 "$limit $bilevel_face 12 limitBilevel12.fon2 $map161" limitBilevel12.fon2
add batch20 "$cli batch batch.txt" "$(seq -f 'batch-%g.fon2' -s ' ' 1 20)"
add limitBatch20 "$limit $face $batch_heights limitBatch $map161" "$(seq -f 'limitBatch-%g.fon2' -s ' ' 1 20)"
add file512 "$(file161 512 file512.fon2)" file512.fon2
add preview512 "$(file161 512 preview512.fon2) --preview preview512.png" "preview512.fon2 preview512.png"
pairs+=("face20/limitFace20/1.15" "bilevel12/limitBilevel12/1.25" "batch20/limitBatch20/1.15" \
        "preview512/file512/3")

# The limit's bytes against morvane-cli's: the pairs timed, as their last
# timed runs left them (same), and every other height and code set, made here.
same() {
  cmp -s "$1" "$2" || { echo "compare.sh: the limit wrote $2 unlike morvane-cli's $1" >&2; exit 1; }
}
check_timed() {
  for p in "${pairs[@]}"; do
    IFS=/ read -r a b _ <<<"$p"
    [ "$b" = file512 ] && continue
    if [ "$a" = batch20 ]; then
      for k in $(seq 1 20); do same "batch-$k.fon2" "limitBatch-$k.fon2"; done
    else
      same "$a.fon2" "$b.fon2"
    fi
  done
  same file512.fon2 preview512.fon2
}
run_all() { for i in "${!commands[@]}"; do eval "${commands[$i]}" >/dev/null 2>&1 || { echo "failed: ${commands[$i]}" >&2; exit 1; }; done; }
run_all
check_timed
checked=0
for h in -20 -80 -400 24 99 512 1000; do
  eval "$(file161 "$h" c.fon2)" >/dev/null 2>&1
  eval "$limit $face $h l.fon2 $map161"
  same c.fon2 l.fon2
  eval "$(file255 "$h" c.fon2)" >/dev/null 2>&1
  eval "$limit $face $h l.fon2$map255"
  same c.fon2 l.fon2
  checked=$((checked + 2))
done
# The start-up font: the program's first settings, cell height 24.
eval "$cli build --face 'DejaVu Serif' --height 24 --weight 700 --charset RUSSIAN_CHARSET --output c.fon2" >/dev/null
eval "$limit 'face:DejaVu Serif' 24 l.fon2 $map161"
same c.fon2 l.fon2
checked=$((checked + 1))
if [ $check_only = 1 ]; then
  echo "the limit wrote the bytes of $cli for every work timed and $checked more (cmp)"
  exit 0
fi

count=${#names[@]}
for round in $(seq 0 $((rounds - 1))); do
  args=()
  for k in $(seq 0 $((count - 1))); do
    i=$(( (k + round) % count ))
    args+=(--prepare "rm -f ${outputs[$i]}" -n "${names[$i]}" "${commands[$i]}")
  done
  hyperfine -N -w 1 -r "$runs_per_round" --style none --export-csv "round-$round.csv" "${args[@]}" \
    >hyperfine.log 2>&1 || { cat hyperfine.log; exit 1; }
done
check_timed

# Peak resident memory: the preview at height 512 and the largest build
# measured here, every code at height 1000, italic, Border + Threshold.
cat >filters.txt <<'EOF'
Border 0 -1 -1 -1 0  -1 -2 -3 -2 -1  -1 -3 -3 -1  -1 -2 -3 -2 -1  0 -1 -1 -1 0
Threshold low 2 high 28
EOF
peak() {
  /usr/bin/time -f '%M' -o rss.txt "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; echo 0; return; }
  tail -1 rss.txt
}
rss20=$(peak $(file161 -20 c.fon2))
rss512=$(peak $(file161 512 c.fon2) --preview c.png)
rss1000=$(peak "$cli" build --font-file "$face" --height 1000 --weight 700 --italic --chars all-codes.txt \
  --filters filters.txt --output c.fon2)

echo "$rounds rounds, $runs_per_round runs of each command a round ($(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) CPUs," \
     "load $(cut -d' ' -f1 /proc/loadavg));"
echo "the limit wrote morvane-cli's bytes for every work timed and $checked more (cmp);"
echo "medians of the per-round figures [25th-75th percentile]:"
cat round-*.csv | awk -F, -v pairs="${pairs[*]}" -v names="${names[*]}" '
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
    n = split(names, order, " ")
    printf "  %-16s %-30s %s\n", "", "elapsed", "processor time (user + system)"
    for (k = 1; k <= n; k++) {
      c = order[k]
      printf "  %-16s %-30s %s\n", c, spread(times[c], 1, "%.3f") " ms", spread(cpus[c], 1, "%.3f") " ms"
    }
    n = split(pairs, list, " ")
    for (k = 1; k <= n; k++) {
      split(list[k], p, "/")
      wall = ""; proc = ""
      for (r = 1; r <= round; r++) {
        wall = wall " " ms[r, p[1]] / ms[r, p[2]]
        if (cpu[r, p[2]] > 0) proc = proc " " cpu[r, p[1]] / cpu[r, p[2]]
      }
      printf "  ratio %-28s %-20s %-20s (target <= %s)\n", p[1] " / " p[2], spread(wall, 1, "%.2f"),
             spread(proc, 1, "%.2f"), p[3]
    }
  }'
echo "  (fileH: 161 codes at height H, allH: 255 codes; limit...: the same by the limit; face20: --face;"
echo "   bilevel12: Liberation Sans at 12; batch20: 20 fonts in one batch; preview512: --height 512 --preview)"
echo "peak resident memory (target < 64 MiB for any build, <= 16 MB for the preview at height 512):"
echo "  start-up work: $rss20 KiB; height 512 with --preview: $rss512 KiB"
echo "  255 codes at height 1000, italic, Border + Threshold: $rss1000 KiB"

if [ $all = 1 ]; then
  echo
  echo "in-process benchmarks (medians of 9 repetitions):"
  "$root/$build/bench/morvane-bench" --benchmark_repetitions=9 --benchmark_report_aggregates_only=true \
    --benchmark_min_time=0.2 2>/dev/null | grep -E '_median|^Benchmark|^-+$'
fi
