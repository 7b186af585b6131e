#!/usr/bin/env bash
# Times this tree against another revision in one sitting, the two taking
# turns at going first round by round, so that a change in the machine's load
# falls on both alike:
# - in process (morvane-bench): the start-up build, the 255-code height-99
#   build with Border + Threshold, and that build plus its file
#   (BM_TailShare's whole time, as the program and the command line run it);
# - whole processes (hyperfine): otf2bdf and both trees' morvane-cli build
#   --font-file on bench/compare.sh's work (DejaVu Serif Bold, the 161
#   built-in characters, a 20-pixel em), and both trees' morvane-cli build of
#   every code 1..255 at height 99 with Border + Threshold.
# Prints the median and p25..p75 of every sample of each, and the ratios of
# the medians.
#
# Usage: bench/compare-revision.sh REV [rounds]   (default 10 rounds)
#   REV is a revision, or a folder holding another checkout (a git worktree)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$(pwd)
rev=${1:?usage: bench/compare-revision.sh REV [rounds]}
rounds=${2:-10}
if [ -d "$rev" ]; then
  rev_src=$(cd "$rev" && pwd)
  rev=$(git -C "$rev_src" rev-parse --short HEAD)
else
  git rev-parse --verify --quiet "$rev^{commit}" >/dev/null || { echo "compare-revision.sh: no revision $rev" >&2; exit 1; }
  rev_src=
fi

tools/install-deps otf2bdf hyperfine libbenchmark-dev jq

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -z "$rev_src" ]; then
  rev_src=$work/rev-src
  mkdir -p "$rev_src"
  git archive "$rev" | tar -x -C "$rev_src"
fi

build_tree() {  # source dir, build dir
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVANE_TESTS=OFF -DMORVANE_BENCH=ON \
    -DMORVANE_SANITIZE=OFF >"$2.log" 2>&1 &&
    cmake --build "$2" -j "$(nproc 2>/dev/null || echo 2)" --target morvane-cli morvane-bench >>"$2.log" 2>&1 ||
    { cat "$2.log"; echo "compare-revision.sh: building $1 failed" >&2; exit 1; }
}
build_tree "$root" "$work/here"
build_tree "$rev_src" "$work/rev"

face=/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf
subset="32_126 1025 1105 1040_1103"
cd "$work"
for i in $(seq 1 255); do printf "\\$(printf '%03o' "$i")"; done >all-codes.txt
cat >filters.txt <<'EOF'
Border 0 -1 -1 -1 0  -1 -2 -3 -2 -1  -1 -3 -3 -1  -1 -2 -3 -2 -1  0 -1 -1 -1 0
Threshold low 2 high 28
EOF

# One sample a line: "round tree what value-in-ms".
samples=$work/samples.txt
: >"$samples"

bench_round() {  # tree
  # JSON, not CSV: the CSV reporter stops when the benchmarks' counters differ.
  "$work/$1/bench/morvane-bench" --benchmark_filter='^BM_(BuildFont_Startup|BuildFont_All255_Height99_BorderThreshold|TailShare_All255_Height99)(/manual_time)?$' \
    --benchmark_repetitions=5 --benchmark_min_time=0.2 --benchmark_format=json 2>/dev/null |
    jq -r --arg tree "$1" '.benchmarks[] | select(.run_type == "iteration") |
      (.real_time * (if .time_unit == "ms" then 1 elif .time_unit == "us" then 0.001 else 0.000001 end)) as $ms |
      "\($tree) \(.name | sub("/.*$"; "")) \($ms)"' | sed "s/^/$round /" >>"$samples"
}

process_round() {  # tree order, e.g. "here rev"
  local args=(--prepare "rm -f out.bdf" -n "otf2bdf process" "otf2bdf -r 72 -p 20 -l '$subset' -o out.bdf $face")
  local tree
  for tree in $1; do
    args+=(--prepare "rm -f out.fon2" -n "$tree cli_build_--font-file"
      "$work/$tree/cli/morvane-cli build --font-file $face --height -20 --weight 700 --charset RUSSIAN_CHARSET --output out.fon2")
  done
  for tree in $1; do
    args+=(--prepare "rm -f tall.fon2" -n "$tree cli_build_255_height99_border_threshold"
      "$work/$tree/cli/morvane-cli build --font-file $face --height 99 --weight 700 --chars all-codes.txt --filters filters.txt --output tall.fon2")
  done
  hyperfine -N -i -w 3 -r 12 --style none --export-json round.json "${args[@]}" >/dev/null 2>&1
  jq -r '.results[] | .command as $name | .times[] | "\($name) \(. * 1000)"' round.json | sed "s/^/$round /" >>"$samples"
}

for round in $(seq 1 "$rounds"); do
  if [ $((round % 2)) = 1 ]; then order="here rev"; else order="rev here"; fi
  for tree in $order; do bench_round "$tree"; done
  process_round "$order"
done

echo "this tree against $rev, $rounds rounds taking turns ($(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) CPUs):"
awk '
  function sort(list, s,   n, i, j, t) {
    n = split(list, s, " ")
    for (i = 2; i <= n; i++) { t = s[i]; for (j = i - 1; j >= 1 && s[j] > t; j--) s[j + 1] = s[j]; s[j + 1] = t }
    return n
  }
  function at(list, q,   s, n, p, lo) {
    n = sort(list, s); p = 1 + (n - 1) * q; lo = int(p)
    return lo >= n ? s[n] : s[lo] + (p - lo) * (s[lo + 1] - s[lo])
  }
  # The ratio of the two medians over all samples, and the spread of the
  # ratios of the round medians.
  function ratio(label, a, b, target,   r, list, s, n) {
    list = ""
    for (r = 1; r <= rounds; r++)
      if ((a SUBSEP r) in perRound && (b SUBSEP r) in perRound)
        list = list " " at(perRound[a, r], 0.5) / at(perRound[b, r], 0.5)
    n = sort(list, s)
    printf "ratio %s: %.2f  (round by round %.2f..%.2f, median %.2f)%s\n", label, med[a] / med[b], s[1], s[n],
      at(list, 0.5), target
  }
  { key = $2 " " $3; if (!(key in values)) order[++count] = key
    values[key] = values[key] " " $4; perRound[key, $1] = perRound[key, $1] " " $4
    if ($1 > rounds) rounds = $1 }
  END {
    for (k = 1; k <= count; k++) {
      key = order[k]; med[key] = at(values[key], 0.5)
      printf "  %-56s median %8.3f ms  p25..p75 %.3f..%.3f  (%d samples)\n", key, med[key], at(values[key], 0.25),
        at(values[key], 0.75), split(values[key], unused, " ")
    }
    split("BM_BuildFont_Startup BM_BuildFont_All255_Height99_BorderThreshold BM_TailShare_All255_Height99", names, " ")
    for (i = 1; i <= 3; i++)
      if (("here " names[i]) in med && ("rev " names[i]) in med)
        ratio("this tree / rev, " names[i], "here " names[i], "rev " names[i], "")
    ratio("this tree morvane-cli build --font-file / otf2bdf", "here cli_build_--font-file", "otf2bdf process",
      "  (target <= 0.9)")
    ratio("rev morvane-cli build --font-file / otf2bdf", "rev cli_build_--font-file", "otf2bdf process", "")
    t = "cli_build_255_height99_border_threshold"
    ratio("this tree / rev, morvane-cli build of 255 codes at height 99 with Border + Threshold", "here " t, "rev " t,
      "  (target <= 1.0)")
  }' "$samples" | sed "s/\brev\b/$rev/g"
