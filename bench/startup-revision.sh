#!/usr/bin/env bash
# The start-up work of this tree's morvane-cli against another checkout's, as
# whole processes taking turns round by round:
# - file: build --font-file of DejaVu Serif Bold at em 20, weight 700,
#   RUSSIAN_CHARSET (the start-up font's file), into a new file;
# - face: build --face 'DejaVu Serif' --height 24, weight 700,
#   RUSSIAN_CHARSET (the start-up font as the program makes it), a new file;
# - over: the file work over the file the last run wrote, as when a font is
#   made again;
# - version: morvane-cli --version, the process alone.
# Prints, for each, both trees' medians and the median, 25th-75th
# percentiles and min-max of the per-round ratios (this tree / the other).
#
# Usage: bench/startup-revision.sh FOLDER [rounds]   (default 30 rounds)
#   FOLDER holds the other checkout (a git worktree); its Release build goes
#   to FOLDER/build/bench-native, as compare.sh builds this tree's.
# A round runs each command once to warm up and 5 times timed (hyperfine's
# median), in an order that moves on by one every round.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$(pwd)
other=$(realpath "${1:?usage: bench/startup-revision.sh FOLDER [rounds]}")
rounds=${2:-30}

tools/install-deps hyperfine

build_tree() {
  cmake -S "$1" -B "$1/build/bench-native" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVANE_BENCH=ON \
    -DMORVANE_SANITIZE=OFF >/dev/null
  cmake --build "$1/build/bench-native" -j "$(nproc 2>/dev/null || echo 2)" --target morvane-cli >/dev/null
}
build_tree "$root"
build_tree "$other"

face=/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

names=() commands=() outputs=()
for tree in here other; do
  [ $tree = here ] && cli=$root/build/bench-native/cli/morvane-cli || cli=$other/build/bench-native/cli/morvane-cli
  settings="--weight 700 --charset RUSSIAN_CHARSET"
  names+=("$tree-file" "$tree-face" "$tree-over" "$tree-version")
  commands+=("$cli build --font-file $face --height -20 $settings --output $tree-file.fon2"
             "$cli build --face 'DejaVu Serif' --height 24 $settings --output $tree-face.fon2"
             "$cli build --font-file $face --height -20 $settings --output $tree-over.fon2"
             "$cli --version")
  outputs+=("$tree-file.fon2" "$tree-face.fon2" "" "")
done
for i in "${!commands[@]}"; do
  eval "${commands[$i]}" >/dev/null 2>&1 || { echo "failed: ${commands[$i]}" >&2; exit 1; }
done
cmp here-file.fon2 other-file.fon2 && cmp here-face.fon2 other-face.fon2

count=${#names[@]}
for round in $(seq 0 $((rounds - 1))); do
  args=()
  for k in $(seq 0 $((count - 1))); do
    i=$(( (k + round) % count ))
    args+=(--prepare "rm -f ${outputs[$i]}" -n "${names[$i]}" "${commands[$i]}")
  done
  hyperfine -N -w 1 -r 5 --style none --export-csv "round-$round.csv" "${args[@]}" >hyperfine.log 2>&1 ||
    { cat hyperfine.log; exit 1; }
done

echo "$rounds rounds ($(date -u '+%Y-%m-%d %H:%M UTC'), load $(cut -d' ' -f1 /proc/loadavg)); here: $root" \
     "($(git -C "$root" rev-parse --short HEAD)), other: $other ($(git -C "$other" rev-parse --short HEAD))"
cat round-*.csv | awk -F, '
  function sorted(list, a,   n, i, j, t) {
    n = split(list, a, " ")
    for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
    return n
  }
  function quantile(a, n, p,   h, lo) {
    h = (n - 1) * p + 1; lo = int(h)
    return lo >= n ? a[n] : a[lo] + (h - lo) * (a[lo + 1] - a[lo])
  }
  $1 == "command" { round++; next }
  { ms[round, $1] = $4 * 1000 }
  END {
    split("file face over version", what, " ")
    printf "  %-8s %-10s %-10s %s\n", "", "here ms", "other ms", "here / other: median [p25-p75] (min-max)"
    for (k = 1; k <= 4; k++) {
      w = what[k]; here = ""; other = ""; ratio = ""
      for (r = 1; r <= round; r++) {
        here = here " " ms[r, "here-" w]; other = other " " ms[r, "other-" w]
        ratio = ratio " " ms[r, "here-" w] / ms[r, "other-" w]
      }
      nh = sorted(here, h); no = sorted(other, o); n = sorted(ratio, q)
      printf "  %-8s %-10.3f %-10.3f %.3f [%.3f-%.3f] (%.3f-%.3f)\n", w, quantile(h, nh, 0.5), quantile(o, no, 0.5),
             quantile(q, n, 0.5), quantile(q, n, 0.25), quantile(q, n, 0.75), q[1], q[n]
    }
  }'
