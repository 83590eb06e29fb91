#!/usr/bin/env bash
# Builds the Windows build (Rowpluck.exe, cross-compiled with mingw-w64) and
# runs its tests under Wine with code page 932: the cross-built unit tests
# through ctest, then the end-to-end suite (a program of the build machine)
# against Rowpluck.exe and its test build with the fault seam; then the
# file-name cases again in code page 1252; then the zip, the DLLs the
# program imports, and its version information and manifest read back out
# of the .exe.
#
# Needs mingw-w64 (x86_64-w64-mingw32-g++-posix), Wine (wine, wineserver)
# and localedef; `scripts/setup.sh windows` installs them on a Debian machine.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
start=$SECONDS

for tool in x86_64-w64-mingw32-g++-posix wine wineserver localedef tmux; do
  if ! command -v "$tool" >/dev/null; then
    echo "test-windows.sh: $tool is missing (scripts/setup.sh windows installs it)" >&2
    exit 1
  fi
done

echo "=== windows build"
cmake --preset windows >/dev/null
cmake --build build/windows
# The end-to-end suite is a program of the build machine; the POSIX build
# beside it shows a hostile name on a terminal before the console screens.
cmake --preset release -DROWPLUCK_TESTS=ON >/dev/null
cmake --build build/release --target rowpluck_e2e_tests Rowpluck

# A Wine session of our own: a fresh prefix, one persistent server, and an
# end that always shuts that server down, so that nothing is left running.
export WINEDEBUG=-all                                          # stderr stays the program's own
export WINEDLLOVERRIDES='winemenubuilder.exe=d;winedbg.exe=d'  # no writes to $HOME; no crash dumps
scratch=$(mktemp -d /tmp/rowpluck-wine.XXXXXX)
export WINEPREFIX=$scratch/prefix
end_session() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap end_session EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

echo "=== wine session"
mkdir "$WINEPREFIX"
# Code page 932 needs a generated Japanese locale; the bare locale name
# alone reports 932 but mangles every non-ASCII file name. A generated
# Western locale gives code page 1252 the same way.
for locale in ja_JP en_US; do
  localedef -i $locale -f UTF-8 "$scratch/$locale.UTF-8" >/dev/null 2>&1 ||
    [ -d "$scratch/$locale.UTF-8" ] || { echo "test-windows.sh: localedef $locale failed" >&2; exit 1; }
done
wineboot -i </dev/null >/dev/null 2>&1
wineserver -k
# A persistent server: otherwise Wine's background processes inherit the
# first test's output and whoever reads it to its end waits for them.
wineserver -p </dev/null >/dev/null 2>&1
# Every Windows program runs with the Japanese locale; the build tools and
# this shell keep their own.
japanese() { env LOCPATH="$scratch" LC_ALL=ja_JP.UTF-8 "$@"; }
western() { env LOCPATH="$scratch" LC_ALL=en_US.UTF-8 "$@"; }
# Each start lays the address space out afresh; now and then (about one
# start in four thousand on the machine this was measured on) Wine's first
# mapping, the shared user data, meets something already placed there, and
# Wine exits with code 1 before the program has run. Without the
# randomisation every start has the layout of one that works.
launcher="setarch $(uname -m) -R wine"
japanese wine cmd /c exit </dev/null >/dev/null 2>&1  # warm-up: background services start here
echo "wine session ready after $((SECONDS - start)) s"

echo "=== vector moves"
# Every aligned vector move must have been written as an unaligned one (see
# CMakeLists.txt): the stack holds 16-byte alignment only.
for exe in build/windows/Rowpluck.exe build/windows/tests/rowpluck_unit_tests.exe; do
  aligned=$(x86_64-w64-mingw32-objdump -d "$exe" | grep -cE '\s(v?movdqa(32|64)?|v?movaps|v?movapd)\s' || true)
  echo "$exe: $aligned aligned vector moves"
  [ "$aligned" = 0 ] || { echo "test-windows.sh: aligned vector moves in $exe" >&2; exit 1; }
done

echo "=== windows unit tests (under Wine)"
# The byte classes are tested with every classifier the processor runs;
# where it has AVX2 or AVX-512, the tests must find that that code runs.
if grep -qw avx2 /proc/cpuinfo; then export ROWPLUCK_REQUIRE_AVX2=1; fi
if grep -qw avx512bw /proc/cpuinfo; then export ROWPLUCK_REQUIRE_AVX512=1; fi
japanese ctest --preset windows
japanese $launcher build/windows/tests/rowpluck_unit_tests.exe --gtest_filter='ByteClasses.VectorCode*' </dev/null |
  grep '^classifiers'

echo "=== windows end-to-end tests (Rowpluck.exe under Wine)"
ROWPLUCK_EXE=$root/build/windows/Rowpluck.exe ROWPLUCK_LAUNCHER="$launcher" ROWPLUCK_TARGET=windows \
ROWPLUCK_FAULTY_EXE=$root/build/windows/tests/Rowpluck-faults.exe \
ROWPLUCK_START_WITHOUT_STDOUT=$root/build/windows/tests/start-without-stdout.exe \
ROWPLUCK_PIPE_FEEDER=$root/build/windows/tests/pipe-feeder.exe \
  japanese build/release/tests/rowpluck_e2e_tests --gtest_brief=1

echo "=== windows end-to-end tests in code page 1252 (Rowpluck.exe under Wine)"
# File names follow the ANSI code page: é (0xE9, a lead byte of code page
# 932) is a character of its own here.
ROWPLUCK_EXE=$root/build/windows/Rowpluck.exe ROWPLUCK_LAUNCHER="$launcher" ROWPLUCK_TARGET=windows \
ROWPLUCK_CODEPAGE=1252 \
  western build/release/tests/rowpluck_e2e_tests --gtest_brief=1 --gtest_filter='*WindowsCodePage.*'

# --- Names and consoles: every name the system holds, every console's screen
echo "=== windows names in code page 1252 (Rowpluck.exe under Wine)"
# Names the ANSI code page cannot hold reach their files in either code
# page; the table above ran the code page 932 rows with the whole suite.
ROWPLUCK_EXE=$root/build/windows/Rowpluck.exe ROWPLUCK_LAUNCHER="$launcher" ROWPLUCK_TARGET=windows \
ROWPLUCK_CODEPAGE=1252 \
  western build/release/tests/rowpluck_e2e_tests --gtest_brief=1 \
  --gtest_filter='*WindowsNames.*'

echo "=== console screens (Rowpluck.exe in Wine's console, read back through tmux)"
# A Western console (437), a Japanese one (932) and the Japanese one
# switched to UTF-8 (chcp 65001) show the same characters. First the POSIX
# build on a terminal, with a name that would retitle it and colour it.
scripts/check-console-screens.sh "$root/build/windows/Rowpluck.exe" \
  "$root/build/windows/tests/Rowpluck-faults.exe" "$scratch" "$root/build/release/Rowpluck"
# --- end of names and consoles

echo "=== windows package"
# The zip holds the statically linked program, which needs no DLL beyond
# Windows' own, and the Japanese read-me.
(cd build/windows && cpack -G ZIP >/dev/null)
version=$(sed -n 's/^project(Rowpluck VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
zip=build/windows/rowpluck-$version-win64.zip
unzip -l "$zip"
unpacked=$scratch/zip
unzip -q -o "$zip" -d "$unpacked"
exe=$(find "$unpacked" -name Rowpluck.exe)
[ -n "$(find "$unpacked" -name README-ja.txt)" ]
dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name/ {print $3}' | sort | tr '\n' ' ')
echo "imports: $dlls"
[ "$dlls" = "KERNEL32.dll msvcrt.dll " ] || { echo "unexpected DLL imports: $dlls" >&2; exit 1; }

echo "=== version information and manifest of the zipped Rowpluck.exe"
# The version is the project's; the usage screen's version line must show
# the same number, and the rights notice must read as the screen prints it.
screen=$(japanese wine "$exe" </dev/null | tr -d '\r')
version_line=$(printf '%s\n' "$screen" | grep ' version ')
rights=$(printf '%s\n' "$screen" | tail -n 1 | sed 's/^ //')
echo "usage screen: $version_line"
echo "usage screen: $rights"
[ "${version_line##* version }" = "$version" ] ||
  { echo "the usage screen shows a version other than $version" >&2; exit 1; }
python3 scripts/check-exe-resources.py "$exe" --version "$version" --rights "$rights"

echo "=== windows tests passed in $((SECONDS - start)) s"
