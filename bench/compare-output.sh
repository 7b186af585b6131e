#!/usr/bin/env bash
# Checks that this tree writes the same files as another revision: builds
# morvane-cli from the working tree and from REV (exported with git archive
# into a temporary folder), runs both on the same list of builds and compares
# the FON2 files byte for byte, and two preview PNGs byte for byte or, when
# their encoding differs, pixel for pixel (bench/same_png_pixels.py).
#
# Usage: bench/compare-output.sh [--windows] REV
#   --windows  also builds both as morvane-cli.exe (mingw-w64) and compares
#              what they write under Wine, on the GDI surface
# Exit status: 0 all files equal, 1 a difference or a failed build.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$(pwd)
windows=0
if [ "${1:-}" = "--windows" ]; then windows=1; shift; fi
rev=${1:?usage: bench/compare-output.sh [--windows] REV}
git rev-parse --verify --quiet "$rev^{commit}" >/dev/null || { echo "compare-output.sh: no revision $rev" >&2; exit 1; }

tools/install-deps

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/rev-src"
git archive "$rev" | tar -x -C "$work/rev-src"

build_cli() {  # source dir, build dir, extra cmake args...
  local src=$1 dir=$2; shift 2
  cmake -S "$src" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVANE_TESTS=OFF "$@" >"$dir.log" 2>&1 &&
    cmake --build "$dir" -j "$(nproc 2>/dev/null || echo 2)" --target morvane-cli >>"$dir.log" 2>&1 ||
    { cat "$dir.log"; echo "compare-output.sh: building $src failed" >&2; exit 1; }
}

# Inputs shared by both: every code 1..255, and a Border + Threshold chain
# and a gated one.
for i in $(seq 1 255); do printf "\\$(printf '%03o' "$i")"; done >"$work/all-codes.txt"
cat >"$work/border-threshold.txt" <<'EOF'
Border 0 -1 -1 -1 0  -1 -2 -3 -2 -1  -1 -3 -3 -1  -1 -2 -3 -2 -1  0 -1 -1 -1 0
Threshold low 2 high 28
EOF
cat >"$work/gated.txt" <<'EOF'
Threshold low 3 high 27
Border 0 0 0 0 0  0 -3 -3 -3 0  0 -3 -3 0  0 -3 -3 -3 0  0 0 0 0 0  when upper char
Threshold low 31 when in "aeiou\xC0"
EOF
dejavu_bold=/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf

# name | build options (the output and the working folder are the script's)
cases=(
  "startup|"
  "tall-border-threshold|--height 99 --chars all-codes.txt --filters border-threshold.txt"
  "tall-plain|--height 99 --chars all-codes.txt"
  "cyrillic-bold|--face 'DejaVu Sans' --height 28 --weight 'Bold (700)' --charset RUSSIAN_CHARSET --kerning -1 --filters gated.txt --preview PREVIEW"
  "italic-kerned|--face 'Liberation Serif' --italic --height 40 --kerning 3 --filters border-threshold.txt"
  "greek-mono|--face 'DejaVu Sans Mono' --height 12 --charset GREEK_CHARSET --chars all-codes.txt"
  "font-file-em|--font-file $dejavu_bold --face 'DejaVu Serif' --height -20 --weight 700 --charset RUSSIAN_CHARSET"
  "light-small|--face 'Liberation Sans' --height 9 --weight 300 --filters gated.txt --preview PREVIEW"
)

run_cases() {  # label, command prefix (the cli, perhaps under Wine)
  local label=$1 cli=$2 entry name options
  mkdir -p "$work/out-$label"
  for entry in "${cases[@]}"; do
    name=${entry%%|*}
    options=${entry#*|}
    options=${options//PREVIEW/out-$label/$name.png}
    (cd "$work" && export XDG_CACHE_HOME="$work/cache-$label" && eval "$cli build $options --output out-$label/$name.fon2") \
      >"$work/out-$label/$name.log" 2>&1 ||
      { cat "$work/out-$label/$name.log"; echo "compare-output.sh: $label failed on $name" >&2; exit 1; }
  done
}

compare() {  # label of this tree's run, label of REV's run
  local differing=0 f
  for f in "$work/out-$2"/*.fon2 "$work/out-$2"/*.png; do
    [ -e "$f" ] || continue
    if cmp -s "$f" "$work/out-$1/$(basename "$f")"; then
      echo "  same   $(basename "$f") ($(wc -c <"$f") bytes)"
    elif [[ $f == *.png ]] && python3 "$root/bench/same_png_pixels.py" "$f" "$work/out-$1/$(basename "$f")"; then
      echo "  same   $(basename "$f") (the same pixels, encoded otherwise)"
    else
      echo "  DIFFER $(basename "$f")"
      differing=1
    fi
  done
  return $differing
}

status=0
build_cli "$root" "$work/native-here"
build_cli "$work/rev-src" "$work/native-rev"
run_cases here "$work/native-here/cli/morvane-cli"
run_cases rev "$work/native-rev/cli/morvane-cli"
echo "native (FreeType), this tree against $rev:"
compare here rev || status=1

if [ $windows = 1 ]; then
  toolchain=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake")
  build_cli "$root" "$work/win64-here" "${toolchain[@]}"
  build_cli "$work/rev-src" "$work/win64-rev" "${toolchain[@]}"
  export MORVANE_WINEPREFIX="$work/wineprefix"
  run_cases win-here "$root/tools/wine-run $work/win64-here/cli/morvane-cli.exe"
  run_cases win-rev "$root/tools/wine-run $work/win64-rev/cli/morvane-cli.exe"
  WINEPREFIX="$MORVANE_WINEPREFIX" wineserver -k 2>/dev/null || true
  echo "Windows (GDI under Wine), this tree against $rev:"
  compare win-here win-rev || status=1
fi
exit $status
