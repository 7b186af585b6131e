#!/usr/bin/env bash
# Checks that the program writes the same files as another revision: builds
# bench/program_outputs.cpp (the start-up font and one "Создать!" per
# setting, through the real main window) against this tree and against REV
# (exported with git archive; this tree's program source is copied in, and
# its target too when REV lacks it), runs both under Wine and compares the
# FON2 files. A second run of each, in a folder whose chars.txt holds every
# code 1..255, writes the start-up font on those codes and the height-99
# font with Border + Threshold.
#
# Usage: bench/compare-program-output.sh REV
# Exit status: 0 all files equal, 1 a difference or a failed build.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$(pwd)
rev=${1:?usage: bench/compare-program-output.sh REV}
git rev-parse --verify --quiet "$rev^{commit}" >/dev/null ||
  { echo "compare-program-output.sh: no revision $rev" >&2; exit 1; }

tools/install-deps

work=$(mktemp -d)
cleanup() {
  WINEPREFIX="$work/wineprefix" wineserver -k 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/rev-src"
git archive "$rev" | tar -x -C "$work/rev-src"
cp bench/program_outputs.cpp "$work/rev-src/bench/"
if ! grep -q morvane-program-outputs "$work/rev-src/bench/CMakeLists.txt"; then
  cat >>"$work/rev-src/bench/CMakeLists.txt" <<'CMAKE'
if(WIN32 AND TARGET morvane::app)
  add_executable(morvane-program-outputs WIN32 program_outputs.cpp)
  target_link_libraries(morvane-program-outputs PRIVATE morvane::app morvane::filterwindows morvane::resources)
  target_link_options(morvane-program-outputs PRIVATE -municode)
endif()
CMAKE
fi

build_program() {  # source dir, build dir
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVANE_TESTS=OFF -DMORVANE_BENCH=ON \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" >"$2.log" 2>&1 &&
    cmake --build "$2" -j "$(nproc 2>/dev/null || echo 2)" --target morvane-program-outputs >>"$2.log" 2>&1 ||
    { cat "$2.log"; echo "compare-program-output.sh: building $1 failed" >&2; exit 1; }
}

build_program "$root" "$work/here"
build_program "$work/rev-src" "$work/rev"
export MORVANE_WINEPREFIX="$work/wineprefix"
# A display of its own, as test.sh starts one: the program makes real windows.
xvfb_pid=
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 150 199); do
    { [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; } && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    sleep 1
    break
  done
fi
run_program() {  # label, output folder, argument
  (cd "$2" && "$root/tools/wine-run" "$work/$1/bench/morvane-program-outputs.exe" $3) >"$2.log" 2>&1 ||
    { cat "$2.log"; echo "compare-program-output.sh: $1 $3 failed" >&2; exit 1; }
}
for label in here rev; do
  mkdir -p "$work/out-$label/built-in" "$work/out-$label/all-codes"
  for i in $(seq 1 255); do printf "\\$(printf '%03o' "$i")"; done >"$work/out-$label/all-codes/chars.txt"
  run_program "$label" "$work/out-$label/built-in" ""
  run_program "$label" "$work/out-$label/all-codes" tall
done

echo "the program (GDI under Wine), this tree against $rev:"
status=0
count=0
for f in "$work/out-rev"/*/*.fon2; do
  [ -e "$f" ] || continue
  name=${f#"$work/out-rev/"}
  [ "$(basename "$f")" = dbigfont.fon2 ] && continue
  count=$((count + 1))
  if cmp -s "$f" "$work/out-here/$name"; then
    echo "  same   $name ($(wc -c <"$f") bytes)"
  else
    echo "  DIFFER $name"
    status=1
  fi
done
[ "$count" -gt 0 ] || { echo "compare-program-output.sh: $rev wrote no files" >&2; status=1; }
exit $status
