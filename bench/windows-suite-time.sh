#!/usr/bin/env bash
# Times the Windows test suite (ctest -j1 of the win64 tree, under Wine) of
# this tree against other revisions in one sitting, the trees taking turns
# round by round so that a change in the machine's load falls on all alike.
# Each tree runs with its own tools/wine-run, in one prefix of the bench's own
# on one virtual display. Two ways of starting a run:
# - cold: no Wine server is running when ctest starts, as for a developer who
#   types the ctest command;
# - warm: one server is kept for the whole sitting, as ./test.sh does.
# Prints every run's total and, per tree, the median and the range.
#
# Usage: bench/windows-suite-time.sh [rounds] REV...   (default 3 rounds)
# Example: bench/windows-suite-time.sh 3 main
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$(pwd)
rounds=3
if [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  rounds=$1
  shift
fi
[ $# -gt 0 ] || { echo "usage: bench/windows-suite-time.sh [rounds] REV..." >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=
export MORVANE_WINEPREFIX="$work/wineprefix"
cleanup() {
  WINEPREFIX="$MORVANE_WINEPREFIX" wineserver -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

build_tree() {  # source dir, build dir
  mkdir -p "$(dirname "$2")"
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$1/cmake/mingw-w64.cmake" \
    >"$2.log" 2>&1 && cmake --build "$2" -j 6 >>"$2.log" 2>&1 ||
    { cat "$2.log"; echo "windows-suite-time.sh: building $1 failed" >&2; exit 1; }
}

names=(here)
builds=("$root/build/win64")
build_tree "$root" "$root/build/win64"
for rev in "$@"; do
  git rev-parse --verify --quiet "$rev^{commit}" >/dev/null ||
    { echo "windows-suite-time.sh: no revision $rev" >&2; exit 1; }
  src="$work/src-$rev"
  mkdir -p "$src"
  git archive "$rev" | tar -x -C "$src"
  build_tree "$src" "$src/build/win64"
  names+=("$rev")
  builds+=("$src/build/win64")
done

if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 199); do
    { [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; } && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    sleep 1
    break
  done
fi
tools/wine-run cmd /c exit >/dev/null 2>&1 || true
tools/wine-run reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || true

stop_server() {
  WINEPREFIX="$MORVANE_WINEPREFIX" wineserver -k 2>/dev/null || true
  WINEPREFIX="$MORVANE_WINEPREFIX" wineserver -w 2>/dev/null || true
}

suite_seconds() {  # build dir
  local log="$work/ctest.log"
  ctest --test-dir "$1" -j1 >"$log" 2>&1 || { cat "$log" >&2; echo "windows-suite-time.sh: $1 failed" >&2; exit 1; }
  sed -n 's/^Total Test time (real) = *\([0-9.]*\) sec$/\1/p' "$log"
}

summary() {  # label, seconds...
  local label=$1
  shift
  printf '%s\n' "$@" | sort -n | awk -v label="$label" '
    { v[NR] = $1 }
    END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
          printf "%-28s median %7.2f s   range %.2f..%.2f s\n", label, m, v[1], v[NR] }'
}

for mode in cold warm; do
  declare -A times=()
  if [ $mode = warm ]; then
    # A server that stays, begun by a silent program: Wine's services, started
    # with the session's first program, would otherwise hold ctest's output
    # open for good.
    WINEPREFIX="$MORVANE_WINEPREFIX" wineserver -p || true
    tools/wine-run cmd /c exit >/dev/null 2>&1 || true
  fi
  for round in $(seq "$rounds"); do
    count=${#builds[@]}
    for k in $(seq 0 $((count - 1))); do
      i=$(( (k + round) % count ))  # a different tree goes first each round
      [ $mode = cold ] && stop_server
      s=$(suite_seconds "${builds[$i]}")
      echo "$mode round $round ${names[$i]}: $s s"
      times[$i]="${times[$i]:-} $s"
    done
  done
  for i in "${!names[@]}"; do
    # shellcheck disable=SC2086
    summary "$mode ${names[$i]}" ${times[$i]}
  done
  stop_server
  unset times
done
