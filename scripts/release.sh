#!/usr/bin/env bash
# Builds the release artefacts and the checksums that go beside them:
#
#   scripts/release.sh [--only tarball|zip|deb]... [OUT-DIR]
#
# OUT-DIR (build/dist unless named) then holds
#
#   rowpluck-<version>-linux-x86_64.tar.gz  the statically linked program for
#                                           any Linux on x86-64: bin/Rowpluck,
#                                           the link bin/rowpluck, the manual
#                                           page in English and Japanese under
#                                           both names, the user's README, both
#                                           pages formatted as UTF-8 text
#                                           (MANUAL.txt, MANUAL.ja.txt),
#                                           LICENSE, THIRD-PARTY-NOTICES
#   rowpluck-<version>-win64.zip            Rowpluck.exe, README-ja.txt,
#                                           LICENSE.txt, THIRD-PARTY.txt (the
#                                           texts in UTF-8 with a byte-order
#                                           mark and CR LF, for Notepad)
#   rowpluck-<version>-source.tar.gz        the source the others are built
#                                           from (with the tarball, so that
#                                           its program can be relinked)
#   rowpluck_<version>_<arch>.deb           the Debian package, built with
#                                           dpkg-buildpackage from a clean copy
#                                           of the tree (its test suites run)
#   SHA256SUMS                              sha256sum -c SHA256SUMS checks them
#   debian/                                 what the package build wrote
#                                           (.changes, .buildinfo, the debug
#                                           symbols) and its log, for lintian
#
# --only builds the named artefacts alone; SHA256SUMS lists every artefact
# of this version in OUT-DIR, those of an earlier run included.
# The tarball's bytes depend only on the sources: file times are the date of
# the last debian/changelog entry, owners are root.
set -euo pipefail
cd "$(dirname "$0")/.."

parts=()
out=
while [ $# -gt 0 ]; do
  case "$1" in
    --only)
      case "${2-}" in
        tarball|zip|deb) parts+=("$2") ;;
        *) echo "release.sh: --only takes tarball, zip or deb" >&2; exit 2 ;;
      esac
      shift 2 ;;
    -*) echo "usage: $0 [--only tarball|zip|deb]... [OUT-DIR]" >&2; exit 2 ;;
    *) [ -z "$out" ] || { echo "usage: $0 [--only tarball|zip|deb]... [OUT-DIR]" >&2; exit 2; }
       out=$1; shift ;;
  esac
done
[ ${#parts[@]} -gt 0 ] || parts=(tarball zip deb)
# The tarball's program carries the C library, whose licence wants the
# program's source within reach wherever the program goes.
if [[ " ${parts[*]} " == *" tarball "* ]]; then parts+=(source); fi
wants() { [[ " ${parts[*]} " == *" $1 "* ]]; }
out=${out:-build/dist}

setup=(package)
if wants zip; then setup+=(windows); fi
./scripts/setup.sh "${setup[@]}"

# One version for every artefact: the source is native, so debian/changelog
# and the CMake project must name the same number.
version=$(sed -n 's/^project(Rowpluck VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
changelog=$(dpkg-parsechangelog -S Version)
if [ "$changelog" != "$version" ]; then
  echo "release.sh: debian/changelog has version $changelog, CMakeLists.txt $version" >&2
  exit 1
fi
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(dpkg-parsechangelog -S Timestamp)}

# A manual page formatted as plain UTF-8 text, 80 columns as man shows it,
# with no bold, underline or page breaks; a warning of the formatter stops
# the release.
manual_text() {
  local warnings
  warnings=$(LC_ALL=C.UTF-8 groff -k -ww -man -Tutf8 -P-cbou -rLL=78n -rcR=1 "$1" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "$warnings" >&2
    echo "release.sh: groff warns about $1" >&2
    return 1
  fi
  LC_ALL=C.UTF-8 groff -k -man -Tutf8 -P-cbou -rLL=78n -rcR=1 "$1" | sed 's/[[:space:]]*$//' | cat -s
}

mkdir -p "$out"
out=$(cd "$out" && pwd)
scratch=$(mktemp -d /tmp/rowpluck-release.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

if wants tarball; then
  echo "=== Linux tarball (static build)"
  name=rowpluck-$version-linux-$(uname -m)
  cmake --preset static >/dev/null
  cmake --build build/static --target Rowpluck
  stage=$scratch/$name
  cmake --install build/static --prefix "$stage" --strip >/dev/null
  cp LICENSE build/static/THIRD-PARTY-NOTICES "$stage/"
  # The README of one who unpacked a program, not the developers' one.
  cp doc/README.linux "$stage/README"
  # The manual pages as text, for systems without man (BusyBox alone).
  manual_text doc/rowpluck.1 >"$stage/MANUAL.txt"
  manual_text doc/rowpluck.ja.1 >"$stage/MANUAL.ja.txt"
  tar --sort=name --owner=0 --group=0 --numeric-owner --mode=u=rwX,go=rX \
      --mtime="@$SOURCE_DATE_EPOCH" --format=gnu -C "$scratch" -cf - "$name" |
    gzip -n -9 >"$out/$name.tar.gz"
fi

if wants zip; then
  echo "=== Windows zip"
  cmake --preset windows >/dev/null
  cmake --build build/windows
  (cd build/windows && cpack -G ZIP >/dev/null)
  name=rowpluck-$version-win64.zip
  cp "build/windows/$name" "$out/$name"
fi

# The source as the artefacts are built from it: the tracked and new files,
# so the working tree stays as it is and nothing of an earlier build leaks in.
src=$scratch/rowpluck-$version
mkdir "$src"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$src"
else
  tar -cf - --exclude=./build --exclude=./bench/data . | tar -xf - -C "$src"
fi

if wants source; then
  echo "=== source tarball"
  tar --sort=name --owner=0 --group=0 --numeric-owner --mode=u=rwX,go=rX \
      --mtime="@$SOURCE_DATE_EPOCH" --format=gnu -C "$scratch" -cf - "rowpluck-$version" |
    gzip -n -9 >"$out/rowpluck-$version-source.tar.gz"
fi

if wants deb; then
  echo "=== Debian package"
  # dpkg-buildpackage writes into the tree and leaves the package beside it:
  # build from the copy of the source.
  rm -rf "$out/debian"
  mkdir "$out/debian"
  if ! (cd "$src" && dpkg-buildpackage -us -uc -b) >"$out/debian/build.log" 2>&1; then
    tail -n 50 "$out/debian/build.log"
    echo "release.sh: dpkg-buildpackage failed (whole log: $out/debian/build.log)" >&2
    exit 1
  fi
  base=rowpluck_${version}_$(dpkg --print-architecture)
  # With the package: its debug symbols, .changes and .buildinfo.
  mv "$scratch"/*_"${version}"_*.* "$out/debian/"
  cp "$out/debian/$base.deb" "$out/$base.deb"
fi

# The checksums of this version's artefacts in OUT-DIR, the ones an earlier
# run built included, so that --only replaces one and keeps the others.
listed=()
for name in "rowpluck-$version-linux-$(uname -m).tar.gz" "rowpluck-$version-win64.zip" \
            "rowpluck_${version}_$(dpkg --print-architecture).deb" "rowpluck-$version-source.tar.gz"; do
  [ ! -e "$out/$name" ] || listed+=("$name")
done
(cd "$out" && sha256sum -- "${listed[@]}" >SHA256SUMS.new && mv SHA256SUMS.new SHA256SUMS)
echo "=== $out"
(cd "$out" && ls -l -- "${listed[@]}" SHA256SUMS && cat SHA256SUMS)
