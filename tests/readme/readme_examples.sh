#!/usr/bin/env bash
# Runs every morvane-cli command of README.md's code blocks as written, in
# order, in a fresh folder holding copies of doc/examples, with the built
# program first on PATH. Each must exit 0, or the status its line's comment
# gives ("# exits N"), and write the files its options name (--output,
# --preview, --png, --pk3, --wad, --folder-font; a build's default
# dbigfont.fon2; the lines of a batch file). A code block right after a line ending in
# "`doc/examples/NAME`:" must hold exactly that file.
# Usage: readme_examples.sh MORVANE_CLI README.md EXAMPLES_DIR
set -uo pipefail
if [ $# -ne 3 ]; then
  echo "usage: $0 MORVANE_CLI README.md EXAMPLES_DIR" >&2
  exit 2
fi
cli=$(realpath -- "$1") || exit 2
readme=$(realpath -- "$2") || exit 2
examples=$(realpath -- "$3") || exit 2
[ "$(basename "$cli")" = morvane-cli ] || { echo "$cli: the program must be called morvane-cli" >&2; exit 2; }

scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/commands" "$scratch/shown" "$scratch/work"
cp -R "$examples/." "$scratch/work/" || exit 1

# One file per command (its README line first), one per shown example file.
# A command runs on over backslash continuations and through its here-documents;
# the body of any other command's here-document is not read for commands.
awk -v commands="$scratch/commands" -v shown="$scratch/shown" '
  function heredocEnd(line,   m) {
    if (match(line, /<<-?[ \t]*["\047]?[A-Za-z_][A-Za-z_0-9]*/)) {
      m = substr(line, RSTART, RLENGTH)
      sub(/^<<-?[ \t]*["\047]?/, "", m)
      return m
    }
    return ""
  }
  /^[ \t]*```/ {
    if (!inBlock) {
      inBlock = 1; showing = ""
      if (previous ~ /`doc\/examples\/[^`\/]+`:[ \t]*$/) {
        showing = previous
        sub(/^.*`doc\/examples\//, "", showing); sub(/`:[ \t]*$/, "", showing)
        shownCount++
        showFile = sprintf("%s/%03d", shown, shownCount)
        printf "%s\n", showing > (showFile ".name"); close(showFile ".name")
        printf "" > showFile
      }
    } else {
      inBlock = 0
      if (showing != "") close(showFile)
      showing = ""
    }
    previous = $0
    next
  }
  !inBlock { if ($0 !~ /^[ \t]*$/) previous = $0; next }
  showing != "" { print > showFile; next }
  pendingEnd != "" {
    if (current != "") print > current
    if ($0 == pendingEnd || $0 ~ ("^\t*" pendingEnd "$")) {
      pendingEnd = ""
      if (current != "") { close(current); current = "" }
    }
    next
  }
  continuing {
    print > current
    continuing = ($0 ~ /\\$/)
    if (!continuing) { pendingEnd = heredocEnd($0); if (pendingEnd == "") { close(current); current = "" } }
    next
  }
  /^[ \t]*morvane-cli([ \t]|$)/ {
    count++
    current = sprintf("%s/%03d", commands, count)
    printf "# README.md line %d\n", NR > current
    print > current
    continuing = ($0 ~ /\\$/)
    if (!continuing) { pendingEnd = heredocEnd($0); if (pendingEnd == "") { close(current); current = "" } }
    next
  }
  { pendingEnd = heredocEnd($0) }
' "$readme" || exit 1

failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

for shownFile in "$scratch"/shown/???; do
  [ -e "$shownFile" ] || continue
  name=$(cat "$shownFile.name")
  if [ ! -f "$examples/$name" ]; then
    fail "README shows doc/examples/$name, which does not exist"
  elif ! cmp -s "$shownFile" "$examples/$name"; then
    fail "README's copy of doc/examples/$name differs from the file:"
    diff "$shownFile" "$examples/$name" | sed 's/^/    /'
  fi
done

# The outputs that options name, one "file PATH" or "folder PATH" a line.
# DEFAULT 1: a build, which writes dbigfont.fon2 when no other output is named.
namedOutputs() {  # DEFAULT OPTIONS...
  local wantsFon2=$1 option value
  shift
  while [ $# -gt 0 ]; do
    option=$1; shift
    case "$option" in
      --output=* | --preview=* | --png=* | --pk3=* | --wad=* | --folder-font=*)
        value=${option#*=}; option=${option%%=*} ;;
      --output | --preview | --png | --pk3 | --wad | --folder-font)
        value=${1-}; shift ;;
      *) continue ;;
    esac
    case "$option" in
      --output) wantsFon2=0; echo "file $value" ;;
      --pk3 | --wad) wantsFon2=0; echo "file $value" ;;
      --folder-font) wantsFon2=0; echo "folder $value" ;;
      *) echo "file $value" ;;
    esac
  done
  [ $wantsFon2 = 1 ] && echo "file dbigfont.fon2"
}

expectedOutputs() {
  local command=${1-}
  [ $# -gt 0 ] && shift
  case "$command" in
    build) namedOutputs 1 "$@" ;;
    batch)
      local line words
      [ -f "${1-}" ] || return 0
      while IFS= read -r line || [ -n "$line" ]; do
        [[ "$line" =~ ^[[:space:]]*(#|$) ]] && continue
        # xargs splits on quotes as a batch file does, without running anything.
        mapfile -t words < <(printf '%s\n' "$line" | xargs printf '%s\n')
        namedOutputs 1 "${words[@]}"
      done <"$1" ;;
    *) namedOutputs 0 "$@" ;;
  esac
}

# The README's commands call this in place of the program: it runs the built
# program and checks that every output it names was written by it.
morvane-cli() {
  local outputs kind path problems=""
  outputs=$(expectedOutputs "$@" | grep -v ' /dev/')
  while read -r kind path; do
    [ -n "$path" ] || continue
    [ "$kind" = folder ] && path="$path/font.inf"
    [ -f "$path" ] && touch -d @0 -- "$path"
  done <<<"$outputs"
  command morvane-cli "$@"
  local status=$?
  if [ $status = 0 ]; then
    while read -r kind path; do
      [ -n "$path" ] || continue
      [ "$kind" = folder ] && path="$path/font.inf"
      if [ ! -s "$path" ] || [ "$(stat -c %Y -- "$path")" = 0 ]; then
        problems+=" $path"
      fi
    done <<<"$outputs"
  fi
  [ -n "$problems" ] && echo "not written:$problems" >>"$scratch/problems"
  return $status
}
export -f morvane-cli namedOutputs expectedOutputs
export scratch

ran=0
for commandFile in "$scratch"/commands/???; do
  [ -e "$commandFile" ] || continue
  where=$(head -n 1 "$commandFile")
  text=$(tail -n +2 "$commandFile")
  expected=0
  if [[ "$text" =~ \#[[:space:]]*exits[[:space:]]+([0-9]+) ]]; then expected=${BASH_REMATCH[1]}; fi
  rm -f "$scratch/problems"
  output=$(cd "$scratch/work" && PATH="$(dirname "$cli"):$PATH" bash -c "$text" 2>&1)
  status=$?
  ran=$((ran + 1))
  if [ "$status" != "$expected" ]; then
    fail "${where#\# }: exit status $status, expected $expected: $text"
    printf '%s\n' "$output" | sed 's/^/    /'
  elif [ -f "$scratch/problems" ]; then
    fail "${where#\# }: $(cat "$scratch/problems"): $text"
    printf '%s\n' "$output" | sed 's/^/    /'
  else
    echo "ok (${where#\# }): ${text%%$'\n'*}"
  fi
done

[ $ran -gt 0 ] || fail "no morvane-cli command found in $readme"
echo "$ran commands run, $failures failures"
[ $failures = 0 ]
