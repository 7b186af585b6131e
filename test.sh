#!/usr/bin/env bash
# Builds both trees and runs their tests: natively under AddressSanitizer and
# UndefinedBehaviorSanitizer, and cross-built for Windows under Wine.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
root=$(pwd)

tools/install-deps || { echo "test.sh: could not install the build dependencies" >&2; exit 1; }

jobs=$(nproc 2>/dev/null || echo 2)
werror=OFF
[ -n "${CI:-}" ] && werror=ON
status=0
summaries=()
mkdir -p build

configure_and_build() {  # name, cmake args...
  local name=$1; shift
  echo "== building $name"
  cmake -S . -B "build/$name" -G Ninja -DMORVANE_WERROR=$werror "$@" >"build/$name.configure.log" 2>&1 ||
    { cat "build/$name.configure.log"; return 1; }
  cmake --build "build/$name" -j "$jobs"
}

run_tests() {  # name, parallel jobs
  local log="build/$1.ctest.log"
  echo "== testing $1"
  ctest --test-dir "build/$1" -j "$2" --output-on-failure 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  summaries+=("$1: $(grep -E 'tests passed|tests failed|No tests were found' "$log" | tail -1)")
  return "$rc"
}

# One virtual display and one wineserver for the whole run: Windows tests, and
# the native tests that hold the two text surfaces against each other, start
# Wine many times, and every start would otherwise pay for its own.
start_virtual_display() {
  [ -n "${DISPLAY:-}" ] && return
  local n
  for n in $(seq 90 140); do
    { [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; } && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    sleep 1
    return
  done
}
xvfb_pid=
export MORVANE_WINEPREFIX="$root/build/wineprefix-tests"
cleanup() {
  WINEPREFIX="$MORVANE_WINEPREFIX" wineserver -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT

native_ok=1
win64_ok=1
configure_and_build native -DCMAKE_BUILD_TYPE=Debug -DMORVANE_SANITIZE=ON || { native_ok=0; summaries+=("native: BUILD FAILED"); status=1; }
configure_and_build win64 -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  || { win64_ok=0; summaries+=("win64: BUILD FAILED"); status=1; }

start_virtual_display
tools/wine-run cmd /c exit >/dev/null 2>&1 || true
WINEPREFIX="$MORVANE_WINEPREFIX" wineserver -p 2>/dev/null || true
# Test windows are not handed to a window manager: on a bare virtual display
# Wine otherwise waits two seconds for one at every hide. The test prefix is
# its own, so ./run.sh keeps ordinary managed windows.
tools/wine-run reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || true

if [ $native_ok = 1 ]; then
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_tests native "$jobs" || status=1
fi
if [ $win64_ok = 1 ]; then
  # One at a time: window tests on a shared display take the foreground and
  # the mouse capture from each other.
  run_tests win64 1 || status=1
fi

echo
echo "== summary"
printf '%s\n' "${summaries[@]}"
exit $status
