#!/usr/bin/env bash
# How a build's cost grows with the number of glyphs and with the height:
# morvane-cli build --font-file and morvane-fon2-limit (see compare.sh) on
# DejaVu Serif Bold, RUSSIAN_CHARSET,
# - at em 20 with the first 20, 40, 80, 120 and 161 codes of the built-in
#   set and every code 1..255;
# - with the 161 codes at ems 10 to 1000;
# each point also counts the inked pixels of the file written (glyph pixels
# that are not 0) and checks with cmp that both wrote the same bytes. Writes
# bench/growth.dat and plots it to bench/growth.png (gnuplot).
#
# Usage: bench/growth.sh [--cli PROGRAM] [rounds]   (default 10)
#   --cli   times that morvane-cli (another tree's build) instead of this tree's
# A round times every command 3 times (hyperfine's median), the commands in
# an order that moves on by one every round; a point is the median of its
# rounds.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$(pwd)
other_cli=
if [ "${1:-}" = "--cli" ]; then other_cli=$(realpath "${2:?--cli needs a program}"); shift 2; fi
rounds=${1:-10}

tools/install-deps hyperfine gnuplot-nox python3

build=build/bench-native
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVANE_BENCH=ON -DMORVANE_SANITIZE=OFF >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target morvane-cli morvane-fon2-limit >/dev/null
cli=${other_cli:-$root/$build/cli/morvane-cli}
limit=$root/$build/bench/morvane-fon2-limit
face=/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Each code's character as Unicode, as morvane-cli reads it (- for none).
declare -a character
for i in $(seq 1 255); do
  c=$( (printf "\\$(printf '%03o' "$i")" | iconv -f CP1251 -t UCS-4LE 2>/dev/null || true) | od -An -tu4 | tr -d ' ')
  character[$i]=${c:--}
done
builtin=( $(seq 32 126) 168 184 $(seq 192 255) )
# chars file and limit map of a list of codes
codes_file() { for c in "$@"; do printf "\\$(printf '%03o' "$c")"; done; }
codes_map() { for c in "$@"; do printf ' %d:%s' "$c" "${character[$c]}"; done; }

names=() commands=() series=() xs=()
add_point() {  # name, series, x, em, codes...
  local name=$1 s=$2 x=$3 em=$4
  shift 4
  codes_file "$@" >"$name.txt"
  names+=("cli-$name" "limit-$name")
  commands+=("$cli build --font-file $face --weight 700 --charset RUSSIAN_CHARSET --chars $name.txt --height -$em --output cli-$name.fon2"
             "$limit $face -$em limit-$name.fon2$(codes_map "$@")")
  series+=("$s" "$s")
  xs+=("$x" "$x")
}
for n in 20 40 80 120 161; do add_point "n$n" glyphs "$n" 20 "${builtin[@]:0:$n}"; done
add_point n255 glyphs 255 20 $(seq 1 255)
for em in 10 20 40 80 160 320 640 1000; do add_point "em$em" height "$em" "$em" "${builtin[@]}"; done

count=${#names[@]}
for round in $(seq 0 $((rounds - 1))); do
  args=()
  for k in $(seq 0 $((count - 1))); do
    i=$(( (k + round) % count ))
    args+=(--prepare "rm -f ${names[$i]}.fon2" -n "${names[$i]}" "${commands[$i]}")
  done
  hyperfine -N -w 1 -r 3 --style none --export-csv "round-$round.csv" "${args[@]}" >hyperfine.log 2>&1 ||
    { cat hyperfine.log; exit 1; }
done
for i in $(seq 0 2 $((count - 1))); do
  a=${names[$i]}
  cmp -s "$a.fon2" "${names[$((i + 1))]}.fon2" || { echo "growth.sh: the limit's ${a#cli-} differs" >&2; exit 1; }
done

# The inked pixels of a FON2 file: the packets decoded, the non-zero bytes counted.
inked() {
  python3 - "$1" <<'EOF'
import struct, sys
data = open(sys.argv[1], "rb").read()
height = struct.unpack_from("<H", data, 4)[0]
first, last, kerning = data[6], data[7], data[11]
at = 12 + (2 if kerning else 0)
widths = struct.unpack_from("<%dH" % (last - first + 1), data, at)
at += 2 * len(widths) + 3 * (data[10] + 1)
inked = 0
for width in widths:
    left = width * height
    while left > 0:
        code = data[at]; at += 1
        if code < 128:
            run = data[at:at + code + 1]; at += code + 1
            inked += sum(1 for b in run if b); left -= code + 1
        else:
            count = 257 - code
            inked += count if data[at] else 0; at += 1; left -= count
print(inked)
EOF
}

cat round-*.csv | awk -F, '$1 != "command" { print $1, $4 * 1000 }' | sort -k1,1 -k2,2n >samples.txt
{
  echo "# series x name inked_pixels cli_ms limit_ms (medians of $rounds rounds, $(date -u '+%Y-%m-%d %H:%M UTC'))"
  for i in $(seq 0 2 $((count - 1))); do
    name=${names[$i]#cli-}
    median() { awk -v n="$1" '$1 == n { v[++k] = $2 } END { print (k % 2) ? v[(k + 1) / 2] : (v[k / 2] + v[k / 2 + 1]) / 2 }' samples.txt; }
    echo "${series[$i]} ${xs[$i]} $name $(inked "cli-$name.fon2") $(median "cli-$name") $(median "limit-$name")"
  done
} >"$root/bench/growth.dat"

gnuplot <<EOF
set terminal pngcairo size 1500,480 font ",10"
set output "$root/bench/growth.png"
set multiplot layout 1,3 title "morvane-cli build --font-file against the limit (DejaVu Serif Bold, medians of $rounds rounds)"
set grid
set key top left
set ylabel "ms a process"
set xlabel "glyphs (em 20)"
plot "$root/bench/growth.dat" using (strcol(1) eq "glyphs" ? \$2 : 1/0):5 with linespoints title "morvane-cli", \
     "" using (strcol(1) eq "glyphs" ? \$2 : 1/0):6 with linespoints title "limit"
set xlabel "em in pixels (161 glyphs)"
set logscale x
plot "$root/bench/growth.dat" using (strcol(1) eq "height" ? \$2 : 1/0):5 with linespoints title "morvane-cli", \
     "" using (strcol(1) eq "height" ? \$2 : 1/0):6 with linespoints title "limit"
unset logscale x
set xlabel "inked pixels (thousands)"
plot "$root/bench/growth.dat" using (\$4 / 1000):5 with points pt 7 title "morvane-cli", \
     "" using (\$4 / 1000):6 with points pt 5 title "limit"
unset multiplot
EOF
column -t "$root/bench/growth.dat"
