#!/usr/bin/env bash
# Installs the Debian packages that a purpose needs and this machine lacks:
#
#   scripts/setup.sh [--dry-run] build|package|windows|test...
#
#   build    build Rowpluck (scripts/example.sh)
#   package  build and check the Debian package (dpkg-buildpackage, lintian)
#   windows  cross-build Rowpluck.exe and test it under Wine
#            (scripts/test-windows.sh)
#   test     every suite of scripts/test.sh: all of the above, the
#            sanitizer and valgrind runs, the fuzz targets, the manual page
#            and the README commands
#
# As root it runs apt-get itself, otherwise through sudo; when neither
# works it names the missing packages and stops. --dry-run only lists what
# is missing and what would be run. Installed packages are looked up with
# dpkg-query, which honours DPKG_ADMINDIR.
set -euo pipefail

build=(cmake ninja-build g++)
# The package build runs the test suites, which need GoogleTest.
package=("${build[@]}" libgtest-dev dpkg-dev build-essential debhelper lintian)
# The cross compiler and Wine; the native build too, since the end-to-end
# suite that drives Rowpluck.exe is a program of this machine. locales
# gives Wine code page 932; unzip and python3 check the zip and the .exe;
# tmux gives Wine's console a terminal whose screen the tests read back.
windows=("${build[@]}" libgtest-dev googletest
         g++-mingw-w64-x86-64-posix wine wine64 locales unzip python3 tmux)
# clang and its run-time build the fuzz targets; groff-base and man-db
# check the manual page and find it once the package is installed;
# licensecheck reads the licence of the release artefacts.
test=("${package[@]}" "${windows[@]}" valgrind clang libclang-rt-14-dev groff-base man-db
      licensecheck)

dry_run=no
wanted=()
for arg in "$@"; do
  case "$arg" in
    --dry-run) dry_run=yes ;;
    build) wanted+=("${build[@]}") ;;
    package) wanted+=("${package[@]}") ;;
    windows) wanted+=("${windows[@]}") ;;
    test) wanted+=("${test[@]}") ;;
    *) echo "usage: $0 [--dry-run] build|package|windows|test..." >&2; exit 2 ;;
  esac
done
[ ${#wanted[@]} -gt 0 ] || { echo "usage: $0 [--dry-run] build|package|windows|test..." >&2; exit 2; }

if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
  echo "setup.sh: not a Debian system; make sure these (Debian names) are installed:" \
       "$(printf '%s\n' "${wanted[@]}" | sort -u | tr '\n' ' ')" >&2
  exit 0
fi

# The wanted packages that are not installed, one per line.
missing_packages() {
  local pkg status
  for pkg in $(printf '%s\n' "${wanted[@]}" | sort -u); do
    status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$pkg" 2>/dev/null || true)
    [ "${status:0:2}" = ii ] || echo "$pkg"
  done
}

mapfile -t missing < <(missing_packages)
if [ ${#missing[@]} -eq 0 ]; then
  [ "$dry_run" = no ] || echo "setup.sh: nothing is missing"
  exit 0
fi
echo "setup.sh: missing: ${missing[*]}"

if [ "$(id -u)" = 0 ]; then
  as_root=()
elif command -v sudo >/dev/null; then
  as_root=(sudo)
else
  as_root=(none)
fi
update=("${as_root[@]}" apt-get update -qq)
install=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive
         apt-get install -y -qq --no-install-recommends "${missing[@]}")

if [ "$dry_run" = yes ]; then
  if [ "${as_root[*]}" = none ]; then
    echo "setup.sh: would stop: neither root nor sudo can install them"
  else
    echo "setup.sh: would run: ${update[*]}"
    echo "setup.sh: would run: ${install[*]}"
  fi
  exit 0
fi

cannot_install() {
  cat >&2 <<EOF
setup.sh: these Debian packages are missing and could not be installed
($1): ${missing[*]}
Install them as root, then run the command again:
    apt-get install --no-install-recommends ${missing[*]}
EOF
  exit 1
}

if [ "${as_root[*]}" = none ]; then
  cannot_install "not root, and sudo is not available"
fi
if ! "${update[@]}" || ! "${install[@]}"; then
  cannot_install "apt-get${as_root[*]:+ through sudo} failed"
fi
mapfile -t missing < <(missing_packages)
if [ ${#missing[@]} -gt 0 ]; then
  cannot_install "still missing after apt-get"
fi
echo "setup.sh: installed what was missing"
