#!/usr/bin/env bash
# Times this tree against another revision in one sitting, the two taking
# turns at going first round by round, so that a change in the machine's load
# falls on both alike:
# - in process (morvane-bench): the start-up build, the 255-code height-99
#   build with Border + Threshold, and that build plus its file
#   (BM_TailShare's whole time, as the program and the command line run it);
# - whole processes (hyperfine): otf2bdf and both trees' morvane-cli build
#   --font-file on bench/compare.sh's work (DejaVu Serif Bold, the 161
#   built-in characters, a 20-pixel em).
# Prints the median and p25..p75 of every sample of each, and the ratios of
# the medians.
#
# Usage: bench/compare-revision.sh REV [rounds]   (default 10 rounds)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$(pwd)
rev=${1:?usage: bench/compare-revision.sh REV [rounds]}
rounds=${2:-10}
git rev-parse --verify --quiet "$rev^{commit}" >/dev/null || { echo "compare-revision.sh: no revision $rev" >&2; exit 1; }

tools/install-deps otf2bdf hyperfine libbenchmark-dev jq

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/rev-src"
git archive "$rev" | tar -x -C "$work/rev-src"

build_tree() {  # source dir, build dir
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVANE_TESTS=OFF -DMORVANE_BENCH=ON \
    -DMORVANE_SANITIZE=OFF >"$2.log" 2>&1 &&
    cmake --build "$2" -j "$(nproc 2>/dev/null || echo 2)" --target morvane-cli morvane-bench >>"$2.log" 2>&1 ||
    { cat "$2.log"; echo "compare-revision.sh: building $1 failed" >&2; exit 1; }
}
build_tree "$root" "$work/here"
build_tree "$work/rev-src" "$work/rev"

face=/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf
subset="32_126 1025 1105 1040_1103"
cd "$work"

# One sample a line: "what value-in-ms".
samples=$work/samples.txt
: >"$samples"

bench_round() {  # tree
  "$work/$1/bench/morvane-bench" --benchmark_filter='^BM_(BuildFont_Startup|BuildFont_All255_Height99_BorderThreshold|TailShare_All255_Height99)(/manual_time)?$' \
    --benchmark_repetitions=5 --benchmark_min_time=0.2 --benchmark_format=csv 2>/dev/null |
    awk -F, -v tree="$1" '$1 ~ /^"BM_/ && $1 !~ /_(mean|median|stddev|cv)"$/ {
      name = $1; gsub(/"|\/.*$/, "", name)
      unit = $5; gsub(/"/, "", unit)
      ms = unit == "ms" ? $3 : unit == "us" ? $3 / 1000 : $3 / 1e6
      print tree " " name " " ms }' >>"$samples"
}

process_round() {  # tree order, e.g. "here rev"
  local args=(--prepare "rm -f out.bdf" -n "otf2bdf process" "otf2bdf -r 72 -p 20 -l '$subset' -o out.bdf $face")
  local tree
  for tree in $1; do
    args+=(--prepare "rm -f out.fon2" -n "$tree cli_build_--font-file"
      "$work/$tree/cli/morvane-cli build --font-file $face --height -20 --weight 700 --charset RUSSIAN_CHARSET --output out.fon2")
  done
  hyperfine -N -i -w 3 -r 12 --style none --export-json round.json "${args[@]}" >/dev/null 2>&1
  jq -r '.results[] | .command as $name | .times[] | "\($name) \(. * 1000)"' round.json >>"$samples"
}

for round in $(seq 1 "$rounds"); do
  if [ $((round % 2)) = 1 ]; then order="here rev"; else order="rev here"; fi
  for tree in $order; do bench_round "$tree"; done
  process_round "$order"
done

echo "this tree against $rev, $rounds rounds taking turns ($(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) CPUs):"
awk '
  function sorted(key,   n, a, i, j, t) {
    n = split(values[key], a, " ")
    for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
    for (i = 1; i <= n; i++) s[i] = a[i]
    return n
  }
  function at(n, q,   p, lo) { p = 1 + (n - 1) * q; lo = int(p); return lo >= n ? s[n] : s[lo] + (p - lo) * (s[lo + 1] - s[lo]) }
  { key = $1 " " $2; if (!(key in values)) order[++count] = key; values[key] = values[key] " " $3 }
  END {
    for (k = 1; k <= count; k++) {
      n = sorted(order[k]); med[order[k]] = at(n, 0.5)
      printf "  %-58s median %8.3f ms  p25..p75 %.3f..%.3f  (%d samples)\n", order[k], med[order[k]], at(n, 0.25), at(n, 0.75), n
    }
    split("BM_BuildFont_Startup BM_BuildFont_All255_Height99_BorderThreshold BM_TailShare_All255_Height99", names, " ")
    for (i = 1; i <= 3; i++)
      if (("here " names[i]) in med && ("rev " names[i]) in med)
        printf "ratio this tree / rev, %s: %.2f\n", names[i], med["here " names[i]] / med["rev " names[i]]
    o = med["otf2bdf process"]
    printf "ratio morvane-cli build --font-file / otf2bdf: this tree %.2f, rev %.2f\n",
      med["here cli_build_--font-file"] / o, med["rev cli_build_--font-file"] / o
  }' "$samples" | sed "s/\brev\b/$rev/g"
