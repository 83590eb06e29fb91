#!/usr/bin/env bash
# Installs the Debian packages that a purpose needs and this machine lacks:
#
#   scripts/setup.sh [--dry-run] build|package|windows|test|bench...
#
#   build    build Rowpluck (scripts/example.sh)
#   package  build and check the Debian package (dpkg-buildpackage, lintian)
#   windows  cross-build Rowpluck.exe and test it under Wine
#            (scripts/test-windows.sh)
#   test     every suite of scripts/test.sh: all of the above, the
#            sanitizer and valgrind runs, the fuzz targets, the manual page
#            and the README commands
#   bench    the benchmark (bench/run.sh)
#
# As root it runs apt-get itself, otherwise through sudo; when neither
# works it names the missing packages and stops. --dry-run only lists what
# is missing and what would be run. Installed packages are looked up with
# dpkg-query, which honours DPKG_ADMINDIR.
set -euo pipefail

build=(cmake ninja-build g++)
# The package build runs the test suites, which need GoogleTest; groff-base
# formats the manual pages as text for the tarball.
package=("${build[@]}" libgtest-dev dpkg-dev build-essential debhelper lintian groff-base)
# The cross compiler and Wine; the native build too, since the end-to-end
# suite that drives Rowpluck.exe is a program of this machine. locales
# gives Wine code page 932; unzip and python3 check the zip and the .exe;
# tmux gives Wine's console a terminal whose screen the tests read back.
windows=("${build[@]}" libgtest-dev googletest
         g++-mingw-w64-x86-64-posix wine wine64 locales unzip python3 tmux)
# clang and its fuzzer run-time build the fuzz targets (the run-time's
# package is named by clang's version, found below); groff-base and man-db
# check the manual page and find it once the package is installed, mandoc
# checks it as the systems whose man is mandoc read it;
# licensecheck reads the licence of the release artefacts; busybox-static
# is the system of a user who has nothing else (its sha256sum checks the
# download, its shell runs the tarball's program in an empty root); GNU
# parallel splits one file between several runs that read and write the
# standard streams.
test=("${package[@]}" "${windows[@]}" valgrind clang groff-base man-db mandoc licensecheck busybox-static
      parallel)
# GNU time measures every run of the benchmark; csvkit (csvcut) and miller
# (mlr) read quoted items and are timed beside Rowpluck's /QT1.
bench=("${build[@]}" time csvkit miller)

dry_run=no
clang_runtime=no
wanted=()
for arg in "$@"; do
  case "$arg" in
    --dry-run) dry_run=yes ;;
    build) wanted+=("${build[@]}") ;;
    package) wanted+=("${package[@]}") ;;
    windows) wanted+=("${windows[@]}") ;;
    test) wanted+=("${test[@]}"); clang_runtime=yes ;;
    bench) wanted+=("${bench[@]}") ;;
    *) echo "usage: $0 [--dry-run] build|package|windows|test|bench..." >&2; exit 2 ;;
  esac
done
[ ${#wanted[@]} -gt 0 ] || { echo "usage: $0 [--dry-run] build|package|windows|test|bench..." >&2; exit 2; }

if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
  echo "setup.sh: not a Debian system; make sure these (Debian names) are installed:" \
       "$(printf '%s\n' "${wanted[@]}" | sort -u | tr '\n' ' ')" >&2
  exit 0
fi

# The package of the fuzzer run-time that goes with the clang the clang
# package brings (clang-14: libclang-rt-14-dev; before it had a package of
# its own, libclang-common-N-dev held it), from the installed clang or the
# package lists; nothing when neither tells.
clang_runtime_package() {
  local version
  version=$(dpkg-query -W -f='${Depends}' clang 2>/dev/null | grep -oE '\bclang-[0-9]+\b' | head -n1 || true)
  [ -n "$version" ] ||
    version=$(apt-cache depends clang 2>/dev/null | grep -oE '\bclang-[0-9]+\b' | head -n1 || true)
  [ -n "$version" ] || return 0
  version=${version#clang-}
  if apt-cache show "libclang-rt-$version-dev" >/dev/null 2>&1 ||
     dpkg-query -W "libclang-rt-$version-dev" >/dev/null 2>&1; then
    echo "libclang-rt-$version-dev"
  else
    echo "libclang-common-$version-dev"
  fi
}
if [ "$clang_runtime" = yes ]; then
  runtime=$(clang_runtime_package)
  if [ -n "$runtime" ]; then wanted+=("$runtime"); clang_runtime=found; fi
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
# Without package lists, clang's version is known only after the update.
[ "$clang_runtime" = yes ] && missing+=("(clang's fuzzer run-time)")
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
if ! "${update[@]}"; then
  cannot_install "apt-get${as_root[*]:+ through sudo} failed"
fi
if [ "$clang_runtime" = yes ]; then
  runtime=$(clang_runtime_package)
  [ -n "$runtime" ] || cannot_install "no package of clang's fuzzer run-time is known"
  wanted+=("$runtime")
  mapfile -t missing < <(missing_packages)
  install=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive
           apt-get install -y -qq --no-install-recommends "${missing[@]}")
fi
if ! "${install[@]}"; then
  cannot_install "apt-get${as_root[*]:+ through sudo} failed"
fi
mapfile -t missing < <(missing_packages)
if [ ${#missing[@]} -gt 0 ]; then
  cannot_install "still missing after apt-get"
fi
echo "setup.sh: installed what was missing"
