#!/usr/bin/env bash
# ./run.sh builds morvane.exe and starts it in the folder you run this from, so
# that "dbigfont.fon2" is written there. On Linux the program runs under Wine;
# with no display it runs on a virtual one only until the start-up font is written.
# ./run.sh install [PREFIX] builds a release morvane-cli and installs it into
# PREFIX/bin (default /usr/local), with README, LICENSE and doc/ in
# PREFIX/share/doc/morvane.
set -uo pipefail
here=$(pwd)
cd "$(dirname "${BASH_SOURCE[0]}")" || exit 1
root=$(pwd)

usage() {
  echo "usage: ./run.sh                   build morvane.exe and start it here"
  echo "       ./run.sh install [PREFIX]  install a release morvane-cli into PREFIX/bin (default /usr/local)"
}
verb=run
prefix=/usr/local
case "${1:-}" in
  "") ;;
  install)
    verb=install
    [ $# -gt 2 ] && { usage >&2; exit 2; }
    if [ $# -eq 2 ]; then
      [ -n "$2" ] || { echo "run.sh: the install prefix is empty" >&2; exit 2; }
      # A relative prefix is taken from the folder the user runs this from.
      prefix=$(cd "$here" && realpath -m -- "$2") || exit 2
    fi ;;
  -h | --help | help) usage; exit 0 ;;
  *) echo "run.sh: unknown verb \"$1\"" >&2; usage >&2; exit 2 ;;
esac

tools/install-deps || { echo "run.sh: could not install the build dependencies" >&2; exit 1; }

werror=OFF
[ -n "${CI:-}" ] && werror=ON
mkdir -p build

# The tests keep their sanitizer build in build/native; this one is its own.
install_cli() {
  if ! cmake -S . -B build/release -G Ninja -DMORVANE_WERROR=$werror -DCMAKE_BUILD_TYPE=Release \
       -DMORVANE_TESTS=OFF >build/release.configure.log 2>&1; then
    cat build/release.configure.log
    echo "run.sh: configuring the release build failed" >&2
    return 1
  fi
  cmake --build build/release -j "$(nproc 2>/dev/null || echo 2)" --target morvane-cli ||
    { echo "run.sh: building morvane-cli failed" >&2; return 1; }

  # sudo only where the prefix (or the nearest folder of it that exists) is not ours to write.
  local existing=$prefix sudo=()
  while [ ! -e "$existing" ]; do existing=$(dirname "$existing"); done
  if [ ! -w "$existing" ] && [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
    echo "run.sh: $prefix is not writable, installing with sudo"
  fi
  "${sudo[@]}" cmake --install build/release --prefix "$prefix" --strip ||
    { echo "run.sh: installing into $prefix failed" >&2; return 1; }

  local installed="$prefix/bin/morvane-cli"
  "$installed" --version || { echo "run.sh: the installed $installed does not run" >&2; return 1; }
  if [ "$(command -v morvane-cli)" != "$installed" ]; then
    echo "run.sh: $prefix/bin is not first on your PATH; add it, e.g. export PATH=\"$prefix/bin:\$PATH\""
  fi
  echo "run.sh: installed $installed (morvane-cli --help lists its commands)"
}
if [ "$verb" = install ]; then
  install_cli
  exit $?
fi

if ! cmake -S . -B build/win64 -G Ninja -DMORVANE_WERROR=$werror -DCMAKE_BUILD_TYPE=Release \
     -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" >build/win64.configure.log 2>&1; then
  cat build/win64.configure.log
  echo "run.sh: configuring the Windows build failed" >&2
  exit 1
fi
cmake --build build/win64 -j "$(nproc 2>/dev/null || echo 2)" --target morvane ||
  { echo "run.sh: building morvane.exe failed" >&2; exit 1; }
exe="$root/build/win64/app/morvane.exe"

cd "$here" || exit 1
case "$(uname -s)" in
  MINGW* | MSYS* | CYGWIN*) exec "$exe" ;;
esac

# Wine takes the program's ANSI code page from the locale. The program's users
# run a Russian Windows, code page 1251, in which the Filters dialog reads its
# condition texts (and Wine's default locale would give 1252). Set
# MORVANE_KEEP_LOCALE=1 to keep your own locale instead.
if [ "${MORVANE_KEEP_LOCALE:-0}" = 0 ]; then
  if locale -a 2>/dev/null | grep -qix 'ru_RU\.utf-\?8'; then
    export LC_ALL=ru_RU.UTF-8
  else
    echo "run.sh: the ru_RU.UTF-8 locale is missing (see tools/install-deps); Wine keeps your locale" >&2
  fi
fi

if [ -n "${DISPLAY:-}" ]; then
  echo "Starting Morvane in $here"
  exec "$root/tools/wine-run" "$exe"
fi

echo "run.sh: no display (DISPLAY is not set). Morvane runs on a virtual display"
echo "until it has written the start-up font to $here/dbigfont.fon2, then it is ended."
xvfb_pid=
for n in $(seq 150 200); do
  { [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; } && continue
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$n"
  break
done
if [ -z "$xvfb_pid" ]; then
  echo "run.sh: found no free display number for Xvfb" >&2
  exit 1
fi
sleep 1

stamp=$(mktemp)
"$root/tools/wine-run" "$exe" &
program_pid=$!
status=1
# The first start of a Wine prefix sets it up, which takes a while.
for _ in $(seq 1 1200); do
  if [ -f dbigfont.fon2 ] && [ dbigfont.fon2 -nt "$stamp" ]; then
    echo "run.sh: dbigfont.fon2 written in $here"
    status=0
    break
  fi
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
[ $status -ne 0 ] && echo "run.sh: Morvane did not write dbigfont.fon2 (see chars.txt?)" >&2
kill "$program_pid" 2>/dev/null
wait "$program_pid" 2>/dev/null
kill "$xvfb_pid" 2>/dev/null
rm -f "$stamp"
exit $status
