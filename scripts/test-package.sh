#!/usr/bin/env bash
# Checks the release artefacts that a Debian user meets:
#
#   scripts/test-package.sh [DIST-DIR]
#
# The manual pages (English and Japanese) lint clean, also as man formats
# them with the locale the READMEs name and as mandoc does, every command shown in README.md
# and README.ja.md gives the output shown there, and the Debian package (the one in DIST-DIR, written
# by scripts/release.sh; without DIST-DIR one built here with
# `scripts/release.sh --only deb`) is lintian-clean (no tag at all, the
# informational, pedantic and experimental ones included), installs with
# dpkg -i, puts both rowpluck and Rowpluck on PATH with the usage screen of
# the tested build and no name notice, lets man find the page under both
# names, shows the Japanese page in a Japanese locale, and removes cleanly. The install runs only as root and only where
# no rowpluck is installed: one that the machine has is never replaced or
# removed.
set -euo pipefail
cd "$(dirname "$0")/.."

echo "=== manual page lint"
# groff's every warning; man's as lintian asks it; man as the READMEs tell a
# user to run it, with LC_ALL=C.UTF-8 and nothing else set; and mandoc,
# which is man where the system is Alpine or a BSD: its every message, and
# no line of its page wider than 80 columns (it breaks lines at blanks
# only, so a Japanese line is as long as the page's source makes it).
for page in doc/rowpluck.1 doc/rowpluck.ja.1; do
  lint=$(groff -k -ww -z -Tutf8 -man "$page" 2>&1
         LC_ALL=C.UTF-8 MANROFFSEQ='' man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null
         env -i PATH="$PATH" LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null
         mandoc -T lint "$page" 2>&1
         mandoc -T utf8 "$page" | col -bx | scripts/columns.py 80 "mandoc -T utf8 $page"
         # A blank after Japanese punctuation is a line end that a formatter
         # turned into a space.
         { LC_ALL=C.UTF-8 groff -k -man -Tutf8 -P-cbou "$page"; mandoc -T utf8 "$page" | col -bx; } |
           grep -n '[。、）] ' | sed "s|^|$page: a blank after Japanese punctuation: |" || true)
  if [ -n "$lint" ]; then
    echo "$page:"
    echo "$lint"
    exit 1
  fi
  echo "$page: no warning"
done

echo "=== README commands"
cmake --preset release >/dev/null
cmake --build build/release --target Rowpluck >/dev/null
python3 scripts/check-readme.py

echo "=== Debian package"
scratch=$(mktemp -d /tmp/rowpluck-deb.XXXXXX)
installed_here=no
finish() {
  if [ "$installed_here" = yes ]; then
    dpkg --purge rowpluck >/dev/null 2>&1 || true
  fi
  rm -rf "$scratch"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
if [ $# -gt 0 ]; then
  dist=$(cd "$1" && pwd)
else
  dist=$scratch/dist
  ./scripts/release.sh --only deb "$dist"
fi
version=$(dpkg-parsechangelog -S Version)
base=rowpluck_${version}_$(dpkg --print-architecture)
deb=$dist/$base.deb
cmp "$deb" "$dist/debian/$base.deb"
dpkg-deb -c "$deb"

echo "=== lintian"
# Every tag is shown, informational, pedantic and experimental ones too, and
# any tag fails the test.
set +e
lintian --info --display-info --display-experimental --pedantic \
  --fail-on error,warning,info,pedantic,experimental \
  "$dist/debian/$base.changes" 2>&1 | grep -v '^running with root privileges'
status=${PIPESTATUS[0]}
set -e
if [ "$status" != 0 ]; then
  echo "lintian reports tags (exit $status)" >&2
  exit 1
fi
echo "lintian: no tag"

if [ "$(id -u)" != 0 ]; then
  echo "not root: dpkg -i skipped"
  exit 0
fi
# A rowpluck that the machine already has is left alone: dpkg -i would
# replace it and the purge below would remove it. That is the package in
# any state (configuration files left included), or files of another origin
# at the package's paths, which dpkg would overwrite and then delete.
found=()
status=$(dpkg-query -W -f='${db:Status-Abbrev}' rowpluck 2>/dev/null || true)
if [ -n "$status" ] && [ "${status:0:2}" != un ]; then
  found+=("the package rowpluck (dpkg status ${status% })")
fi
while read -r path; do
  if [ -e "$path" ] || [ -L "$path" ]; then found+=("$path"); fi
done < <(dpkg-deb --fsys-tarfile "$deb" | tar -tf - | sed -n 's|^\./\(.*[^/]\)$|/\1|p')
if [ ${#found[@]} -gt 0 ]; then
  echo "rowpluck is installed here, so the package is not installed over it:"
  printf '  %s\n' "${found[@]}"
  echo "dpkg -i skipped (remove rowpluck first to run this part)"
  exit 0
fi
installed_here=yes
dpkg -i "$deb" >/dev/null

# Both spellings run the installed program and show the usage screen of the
# build the suites tested, byte for byte: no name notice for either.
build/release/Rowpluck </dev/null >"$scratch/expected" 2>&1
for cmd in rowpluck Rowpluck; do
  [ "$(command -v "$cmd")" = "/usr/bin/$cmd" ] || { echo "$cmd is not /usr/bin/$cmd" >&2; exit 1; }
  set +e
  "$cmd" </dev/null >"$scratch/out" 2>"$scratch/err"
  rc=$?
  set -e
  [ "$rc" = 0 ] || { echo "installed $cmd exited $rc" >&2; exit 1; }
  [ ! -s "$scratch/err" ] || { echo "installed $cmd wrote to stderr:" >&2; cat "$scratch/err" >&2; exit 1; }
  cmp "$scratch/out" "$scratch/expected" || { echo "installed $cmd: not the usage screen" >&2; exit 1; }
  if grep -q 'is not original name' "$scratch/out"; then
    echo "installed $cmd shows the name notice" >&2
    exit 1
  fi
  # man ignores letter case by default; with -I it matches case, so the
  # page must stand under this very name (man then names the link's target).
  page=/usr/share/man/man1/$cmd.1.gz
  [ "$(readlink -f "$page")" = /usr/share/man/man1/rowpluck.1.gz ] || { echo "no $page" >&2; exit 1; }
  for found in "$(man -w "$cmd")" "$(man -I -w "$cmd")"; do
    [ "$(readlink -f "$found")" = /usr/share/man/man1/rowpluck.1.gz ] || { echo "man finds $found for $cmd" >&2; exit 1; }
  done
  echo "$cmd: usage screen, exit 0, no name notice; man -I -w $cmd: $(man -I -w "$cmd")"
done
# man justifies the lines, so the words may stand more than one blank apart.
LC_ALL=C.UTF-8 MANWIDTH=80 man Rowpluck 2>/dev/null | grep -Eq 'write +a +window +of +the +lines'
# In a Japanese locale man looks in /usr/share/man/ja first, under both
# names. The locale is generated here when the machine lacks it.
for cmd in rowpluck Rowpluck; do
  page=/usr/share/man/ja/man1/$cmd.1.gz
  [ "$(readlink -f "$page")" = /usr/share/man/ja/man1/rowpluck.1.gz ] || { echo "no $page" >&2; exit 1; }
done
locales=()
if ! locale -a | grep -qix 'ja_JP\.utf-\?8'; then
  localedef -i ja_JP -f UTF-8 "$scratch/ja_JP.UTF-8" 2>/dev/null || true
  locales=(LOCPATH="$scratch")
fi
for cmd in rowpluck Rowpluck; do
  shown=$(env -u LC_ALL -u LC_MESSAGES -u LANGUAGE "${locales[@]}" LANG=ja_JP.UTF-8 MANWIDTH=80 \
          man --warnings "$cmd" 2>"$scratch/man-err")
  [ ! -s "$scratch/man-err" ] || { echo "LANG=ja_JP.UTF-8 man $cmd warns:" >&2; cat "$scratch/man-err" >&2; exit 1; }
  grep -q '^名前$' <<<"$shown" || { echo "LANG=ja_JP.UTF-8 man $cmd does not show the Japanese page" >&2; exit 1; }
done
echo "LANG=ja_JP.UTF-8 man rowpluck:"
head -n 12 <<<"$shown"

dpkg --purge rowpluck >/dev/null
installed_here=no
for path in /usr/bin/rowpluck /usr/bin/Rowpluck /usr/share/man/man1/rowpluck.1.gz /usr/share/man/man1/Rowpluck.1.gz \
            /usr/share/man/ja/man1/rowpluck.1.gz /usr/share/man/ja/man1/Rowpluck.1.gz; do
  if [ -e "$path" ] || [ -L "$path" ]; then
    echo "$path is left after dpkg --purge" >&2
    exit 1
  fi
done
echo "installed package works: rowpluck and Rowpluck on PATH, man finds both; purged cleanly"
