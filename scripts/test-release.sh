#!/usr/bin/env bash
# Checks the artefacts of scripts/release.sh as a user who downloads them
# would:
#
#   scripts/test-release.sh [DIST-DIR]     (build/dist unless named)
#
# - sha256sum -c SHA256SUMS passes, and it lists the tarball, the zip, the
#   .deb and the source tarball; the README's command for one download
#   (its line of SHA256SUMS into sha256sum -c) passes with GNU coreutils
#   and with BusyBox, beside no other artefact;
# - LICENSE and debian/copyright read as BSD-2-Clause to licensecheck; the
#   zip holds LICENSE.txt (the same text), the .deb the copyright file;
#   the tarball and the zip hold the notices of the libraries linked into
#   their programs; the source tarball holds the tree's files;
# - every text file of the zip is UTF-8 with a byte-order mark and CR LF
#   line ends (what Notepad needs on any Windows); README-ja.txt and
#   README.txt are doc/windows/'s texts for a Windows user, with no Markdown
#   in them, and the zip holds the example files they use;
# - the messages and exit codes the zip's and the tarball's texts give are
#   the program's (scripts/check-readme.py --texts-only);
# - the tarball holds exactly the program, its link, the English and the
#   Japanese manual page under both names, the user's README, both pages
#   as UTF-8 text, LICENSE and the notices; the program needs no shared
#   library;
# - the tarball's program passes the end-to-end suite, the same cases as
#   the packaged build (its fault cases use the static test build);
# - as root: run inside an empty chroot that holds only the program and the
#   case's files, with and without /proc mounted, and with no locale data at
#   all, it gives the same bytes (standard output, standard error, exit
#   code, files) as outside;
# - as root: in a root that holds BusyBox alone, the README's commands
#   check the download, unpack it and run its program.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
dist=$(cd "${1:-build/dist}" && pwd)
version=$(sed -n 's/^project(Rowpluck VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
tarball=rowpluck-$version-linux-$(uname -m).tar.gz
zip=rowpluck-$version-win64.zip
deb=rowpluck_${version}_$(dpkg --print-architecture).deb
source=rowpluck-$version-source.tar.gz
fail() { echo "test-release.sh: $*" >&2; exit 1; }

scratch=$(mktemp -d /tmp/rowpluck-release-test.XXXXXX)
trap 'rm -rf --one-file-system "$scratch"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

echo "=== checksums"
(cd "$dist" && sha256sum -c SHA256SUMS)
listed=$(awk '{print $2}' "$dist/SHA256SUMS" | sort | tr '\n' ' ')
expected=$(printf '%s\n' "$tarball" "$zip" "$deb" "$source" | sort | tr '\n' ' ')
[ "$listed" = "$expected" ] || fail "SHA256SUMS lists $listed, not $expected"
# The tarball's README, as a user who downloaded the tarball and SHA256SUMS
# alone follows it: every command of its sections that check the download,
# install the program and show the manual, as written, in the Japanese and
# in the English half, with GNU's sha256sum and with BusyBox's. Its
# checksum line hands sha256sum the tarball's line alone, which BusyBox's
# takes too (it knows no --ignore-missing).
readme_commands() {  # the indented lines under the headings named, in order
  LC_ALL=C awk -v want="|$1|" '/^\xe2\x96\xa0 /{ on = index(want, "|" substr($0, 5) "|") > 0; next }
    on && /^    [^ ]/{ sub(/^    /, ""); print }' doc/README.linux
}
mkdir "$scratch/busybox-sha256sum"
ln -s "$(command -v busybox)" "$scratch/busybox-sha256sum/sha256sum"
for half in "ダウンロードしたファイルを確かめる|インストール|マニュアル" "Check the download|Install|Manual"; do
  commands=$(readme_commands "$half")
  grep -q 'sha256sum -c' <<<"$commands" && grep -q '^tar -xzf ' <<<"$commands" ||
    fail "the tarball's README has no checksum line or no tar line under $half:
$commands"
  for tool in GNU BusyBox; do
    user=$scratch/user
    rm -rf "$user"
    mkdir -p "$user/home" "$user/download"
    cp "$dist/$tarball" "$dist/SHA256SUMS" "$user/download/"
    path=$PATH
    [ "$tool" = GNU ] || path=$scratch/busybox-sha256sum:$PATH
    if [ "$tool" = BusyBox ]; then
      env PATH="$path" sh -c 'sha256sum --help 2>&1' | grep -q BusyBox || fail "sha256sum is not BusyBox's"
    fi
    set +e
    said=$(cd "$user/download" && env -i PATH="$path" HOME="$user/home" LANG=C.UTF-8 \
             bash -e -x -c "$commands" 2>&1)
    status=$?
    set -e
    if [ "$status" != 0 ] || ! grep -qx "$tarball: OK" <<<"$said" ||
       ! "$user/home/.local/bin/rowpluck" --version >/dev/null; then
      echo "$said" | head -40
      fail "the tarball README's commands ($half) fail with $tool sha256sum (exit $status)"
    fi
    echo "README ($half), $tool sha256sum: $(grep -c . <<<"$commands") commands pass; $tarball: OK"
  done
done

echo "=== licence"
for file in LICENSE debian/copyright; do
  found=$(licensecheck --shortname-scheme=spdx --check='.*' "$file")
  echo "$found"
  [ "$found" = "$file: BSD-2-Clause" ] || fail "licensecheck does not find BSD-2-Clause in $file"
done
mkdir "$scratch/zip"
unzip -q "$dist/$zip" -d "$scratch/zip"
zipped=$(cd "$scratch/zip" && find . -type f | sort | tr '\n' ' ')
top_zip=./rowpluck-$version-win64
[ "$zipped" = "$top_zip/LICENSE.txt $top_zip/README-ja.txt $top_zip/README.txt $top_zip/Rowpluck.exe $top_zip/THIRD-PARTY.txt $top_zip/examples/quoted.txt $top_zip/examples/sales.txt $top_zip/examples/unix.txt " ] ||
  fail "the zip holds $zipped"
for example in quoted.txt sales.txt unix.txt; do
  cmp "examples/$example" "$scratch/zip/$top_zip/examples/$example" || fail "the zip's examples/$example is not the tree's"
done
# Each text file of the zip: the byte-order mark first, and every line
# ended by CR LF, no CR elsewhere.
for file in LICENSE.txt README-ja.txt README.txt THIRD-PARTY.txt; do
  path=$scratch/zip/rowpluck-$version-win64/$file
  mark=$(head -c 3 "$path" | od -An -tx1 | tr -d ' ')
  [ "$mark" = efbbbf ] || fail "the zip's $file begins with $mark, not the byte-order mark ef bb bf"
  lines=$(wc -l <"$path")
  [ "$(grep -c $'\r$' "$path")" = "$lines" ] || fail "the zip's $file has lines without CR LF"
  [ "$(tr -cd '\r' <"$path" | wc -c)" = "$lines" ] || fail "the zip's $file has a CR inside a line"
  [ -z "$(tail -c 1 "$path")" ] || fail "the zip's $file does not end with a line end"
  iconv -f UTF-8 -t UTF-8 "$path" >/dev/null || fail "the zip's $file is not UTF-8"
  echo "zip: $file: $(head -c 3 "$path" | od -An -tx1), $lines lines, each ending in CR LF"
done
# The texts themselves, once the mark and the CRs are taken off.
windows_text() { tail -c +4 "$1" | tr -d '\r'; }
windows_text "$scratch/zip/rowpluck-$version-win64/LICENSE.txt" | cmp - LICENSE ||
  fail "the zip's LICENSE.txt is not LICENSE"
# The read-mes are the Windows user's texts of doc/windows/, plain text
# that Notepad shows as it is: no Markdown (fences, backquotes, tables,
# emphasis, headings of # or links of [text](target)).
for file in README-ja.txt README.txt; do
  windows_text "$scratch/zip/$top_zip/$file" | cmp - "doc/windows/$file" ||
    fail "the zip's $file is not doc/windows/$file"
  marks=$(grep -nE '`|\*\*|^#|^\|.*\|$|\]\(' "doc/windows/$file" || true)
  [ -z "$marks" ] || fail "the zip's $file holds Markdown: $marks"
  # Every file an example of the read-me names is in the zip.
  for used in $(grep -oE '[A-Za-z-]+\.txt' "doc/windows/$file" | sort -u); do
    [ -f "$scratch/zip/$top_zip/$used" ] || [ -f "$scratch/zip/$top_zip/examples/$used" ] ||
      fail "the zip's $file uses $used, which the zip does not hold"
  done
done
dpkg-deb --fsys-tarfile "$dist/$deb" | tar -xOf - ./usr/share/doc/rowpluck/copyright |
  cmp - debian/copyright || fail "the package's copyright file is not debian/copyright"
# The notices of what the programs carry inside them: the notice of each
# library linked in, its version, and the licence texts it names.
has_notices() {  # file, then lines it must hold
  local file=$1 line
  shift
  for line in "$@"; do
    grep -qF -- "$line" "$file" || fail "$(basename "$file") lacks \"$line\""
  done
}
zip_notices=$scratch/zip/rowpluck-$version-win64/THIRD-PARTY.txt
has_notices "$zip_notices" "======== mingw-w64-x86-64-dev $(dpkg-query -W -f='${Version}' mingw-w64-x86-64-dev)" \
  "Files: mingw-w64-libraries/winpthreads/*" "======== GPL-3, as gcc-mingw-w64-x86-64-posix-runtime names it" \
  "GCC RUNTIME LIBRARY EXCEPTION"
echo "zip: LICENSE.txt, THIRD-PARTY.txt; package: /usr/share/doc/rowpluck/copyright"

echo "=== source tarball"
tar -xzf "$dist/$source" -C "$scratch"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  diff <(git ls-files --cached --others --exclude-standard | sort) \
       <(cd "$scratch/rowpluck-$version" && find . -type f -printf '%P\n' | sort) ||
    fail "the source tarball does not hold the tree's files"
fi
cmp LICENSE "$scratch/rowpluck-$version/LICENSE" || fail "the source tarball's LICENSE is not the tree's"
echo "source: $(tar -tzf "$dist/$source" | grep -vc '/$') files"

echo "=== tarball"
tar -tvzf "$dist/$tarball"
top=rowpluck-$version-linux-$(uname -m)
entries=$(tar -tvzf "$dist/$tarball" | awk '{ $3 = ""; $4 = ""; $5 = ""; print }' | tr -s ' ')
want="drwxr-xr-x 0/0 $top/
-rw-r--r-- 0/0 $top/LICENSE
-rw-r--r-- 0/0 $top/MANUAL.ja.txt
-rw-r--r-- 0/0 $top/MANUAL.txt
-rw-r--r-- 0/0 $top/README
-rw-r--r-- 0/0 $top/THIRD-PARTY-NOTICES
drwxr-xr-x 0/0 $top/bin/
-rwxr-xr-x 0/0 $top/bin/Rowpluck
lrwxr-xr-x 0/0 $top/bin/rowpluck -> Rowpluck
drwxr-xr-x 0/0 $top/share/
drwxr-xr-x 0/0 $top/share/man/
drwxr-xr-x 0/0 $top/share/man/ja/
drwxr-xr-x 0/0 $top/share/man/ja/man1/
lrwxr-xr-x 0/0 $top/share/man/ja/man1/Rowpluck.1 -> rowpluck.1
-rw-r--r-- 0/0 $top/share/man/ja/man1/rowpluck.1
drwxr-xr-x 0/0 $top/share/man/man1/
lrwxr-xr-x 0/0 $top/share/man/man1/Rowpluck.1 -> rowpluck.1
-rw-r--r-- 0/0 $top/share/man/man1/rowpluck.1"
[ "$entries" = "$want" ] || fail "the tarball holds other entries than these:
$want"
tar -xzf "$dist/$tarball" -C "$scratch"
unpacked=$scratch/$top
has_notices "$unpacked/THIRD-PARTY-NOTICES" "======== libc6 $(dpkg-query -W -f='${Version}' libc6)" \
  "======== LGPL-2.1, as libc6 names it" "GNU LESSER GENERAL PUBLIC LICENSE" \
  "GCC RUNTIME LIBRARY EXCEPTION" "(rowpluck-$version-source.tar.gz)"
for text in LICENSE doc/README.linux:README doc/rowpluck.1:share/man/man1/rowpluck.1 \
            doc/rowpluck.ja.1:share/man/ja/man1/rowpluck.1; do
  cmp "${text%%:*}" "$unpacked/${text#*:}" || fail "the tarball's ${text#*:} is not the tree's"
done
# The README is read on a terminal: no line wider than 80 columns.
wide=$(scripts/columns.py 80 README <"$unpacked/README")
[ -z "$wide" ] || fail "the tarball's README has lines wider than 80 columns: $wide"
# The pages as mandoc reads them (man on Alpine and the BSDs): no message,
# and no line wider than the terminal.
for page in share/man/man1/rowpluck.1 share/man/ja/man1/rowpluck.1; do
  mandoc -T lint "$unpacked/$page" || fail "mandoc -T lint finds fault with the tarball's $page"
  wide=$(mandoc -T utf8 "$unpacked/$page" | col -bx | scripts/columns.py 80 "$page")
  [ -z "$wide" ] || fail "mandoc shows lines wider than 80 columns: $wide"
  echo "$page: mandoc -T lint clean, no line wider than 80 columns"
done
# The pages as text: UTF-8, no formatting codes (backspaces, escapes), and
# the page itself, down to its last section.
for page in MANUAL.txt:"SEE ALSO" MANUAL.ja.txt:"関連項目"; do
  file=$unpacked/${page%%:*}
  iconv -f UTF-8 -t UTF-8 "$file" >/dev/null || fail "${page%%:*} is not UTF-8"
  ! grep -q $'[\b\e]' "$file" || fail "${page%%:*} holds formatting codes"
  head -1 "$file" | grep -q '^ROWPLUCK(1) ' || fail "${page%%:*} does not begin with the page's title"
  grep -qx "${page#*:}" "$file" || fail "${page%%:*} lacks its section ${page#*:}"
  grep -q '出力ファイルを指定してください。' "$file" || fail "${page%%:*} lacks the stream's refusal"
  echo "${page%%:*}: $(wc -l <"$file") lines of UTF-8 text"
done
# The messages and exit codes the shipped texts give, against the program.
python3 scripts/check-readme.py --texts-only --build "$unpacked/bin" \
  "$scratch/zip/$top_zip/README-ja.txt" "$scratch/zip/$top_zip/README.txt" \
  "$unpacked/README" "$unpacked/MANUAL.txt" "$unpacked/MANUAL.ja.txt"
exe=$unpacked/bin/Rowpluck
# ldd exits with 1 for a static program; its words are what a user sees.
ldd_says=$(ldd "$exe" 2>&1 | sed 's/^[[:space:]]*//' || true)
echo "ldd: $ldd_says"
[ "$ldd_says" = "not a dynamic executable" ] || fail "the tarball's program is dynamic"
if readelf -lW "$exe" | grep -q INTERP || readelf -dW "$exe" | grep -q NEEDED; then
  fail "the tarball's program asks for a program interpreter or a shared library"
fi
echo "program: $(stat -c %s "$exe") bytes, no program interpreter, no shared library"
# Installed with --strip: a symbol table only makes every download larger.
! readelf -SW "$exe" | grep -q ' \.symtab ' || fail "the tarball's program keeps its symbol table (not stripped)"
echo "program: stripped"
# A locale whose name does not carry its codeset: ja_JP is EUC-JP, which is
# not UTF-8, so the texts are Shift-JIS. Only the C library knows that, from
# the locale's own data; the static program must ask it as the packaged one does.
mkdir "$scratch/locales" "$scratch/eucjp"
localedef -i ja_JP -f EUC-JP "$scratch/locales/ja_JP" >/dev/null 2>&1 ||
  [ -f "$scratch/locales/ja_JP/LC_CTYPE" ] || fail "localedef could not make ja_JP (EUC-JP)"
{ printf '入力ファイルが見つかりません。' | iconv -f UTF-8 -t CP932; printf '\r\n'; } >"$scratch/eucjp/expected"
# The program refuses the missing file (exit 99): kept, not fatal here.
status=0
(cd "$scratch/eucjp" && exec env -i LOCPATH="$scratch/locales" LC_ALL=ja_JP "$exe" missing.txt >got 2>&1) ||
  status=$?
echo "exit $status" >>"$scratch/eucjp/got"
echo "exit 99" >>"$scratch/eucjp/expected"
cmp "$scratch/eucjp/got" "$scratch/eucjp/expected" ||
  fail "LC_ALL=ja_JP (EUC-JP): the tarball's program does not print Shift-JIS texts: $(od -c "$scratch/eucjp/got" | head -3)"
echo "LC_ALL=ja_JP (EUC-JP, codeset not in the name): Shift-JIS texts"

echo "=== end-to-end suite against the tarball's program"
cmake --preset release -DROWPLUCK_TESTS=ON >/dev/null
cmake --build build/release --target Rowpluck rowpluck_e2e_tests >/dev/null
cmake --preset static -DROWPLUCK_TESTS=ON >/dev/null
cmake --build build/static --target Rowpluck-faults >/dev/null
# The usage screen under both names is the tested build's, byte for byte.
build/release/Rowpluck </dev/null >"$scratch/usage" 2>&1
for name in Rowpluck rowpluck; do
  "$unpacked/bin/$name" </dev/null >"$scratch/out" 2>&1 || fail "bin/$name exited $?"
  cmp "$scratch/out" "$scratch/usage" || fail "bin/$name does not show the usage screen of the tested build"
done
ROWPLUCK_EXE=$exe ROWPLUCK_FAULTY_EXE=$root/build/static/tests/Rowpluck-faults \
  build/release/tests/rowpluck_e2e_tests --gtest_brief=1

echo "=== chroot: an empty root holding only the program and the case's files"
if [ "$(id -u)" != 0 ]; then
  echo "not root: the chroot runs are skipped"
  exit 0
fi
# The runs have no PATH: every command is named by its path.
sh=$(command -v sh); chroot=$(command -v chroot); unshare=$(command -v unshare); mount=$(command -v mount)
# /proc is mounted in a mount namespace of the run's own, so it goes away
# with the run, whatever happens.
if "$unshare" -m "$mount" -t proc proc "$scratch" 2>/dev/null; then
  proc_modes="absent mounted"
else
  proc_modes=absent
  echo "mount is not permitted here: the chroot runs are made without /proc only"
fi

input=$(printf 'id,name,qty\r\n1,\x83\x8a\x83\x93\x83\x53,30\n2,\x82\xdd\x82\xa9\x82\xf1,12\r\n')
# One case a line: locale | program (a path under the root) | arguments |
# standard output ("full": /dev/full, opened outside the root). The program
# is bin/Rowpluck with the link bin/rowpluck, as in the tarball, or a copy
# under another name (which shows the name notice).
cases="LC_ALL=C.UTF-8|bin/rowpluck||
LC_ALL=C|bin/Rowpluck|in.txt /SL1 /OI2 out.csv|
LANG=C.UTF-8|bin/rowpluck|in.txt /SI1|
LANG=ja_JP.UTF-8|bin/rowpluck|missing.txt|
LC_ALL=ja_JP.SJIS|bin/rowpluck|in.txt out.csv|full
LC_ALL=C.UTF-8|bin/rowpluck|in.txt out.csv|full
LC_ALL=C.UTF-8|extract||
LC_ALL=C|extract|in.txt out.csv|full"

# Runs one case in $1 (a fresh folder) and leaves there what it did: the
# exit code, both streams and the files the run made, each as bytes.
run_case() {
  local dir=$1 mode=$2 locale=$3 program=$4 args=$5 stdout=$6
  local target=$dir.stdout command
  [ "$stdout" != full ] || target=/dev/full
  case "$mode" in
    outside) command=(env -i "$locale" "$sh" -c 'cd "$1" && shift && exec "$@"' sh "$dir" "$dir/$program") ;;
    absent) command=(env -i "$locale" "$chroot" "$dir" "/$program") ;;
    mounted) command=(env -i "$locale" "$unshare" -m "$sh" -c '"$1" -t proc proc "$2/proc" && shift 2 && exec "$@"'
                      sh "$mount" "$dir" "$chroot" "$dir" "/$program") ;;
  esac
  set +e
  # shellcheck disable=SC2086  # the arguments are words
  "${command[@]}" $args </dev/null >"$target" 2>"$dir.stderr"
  echo "exit $?" >"$dir.exit"
  set -e
}

n=0
while IFS='|' read -r locale program args stdout; do
  n=$((n + 1))
  for mode in outside $proc_modes; do
    dir=$scratch/case$n-$mode
    mkdir "$dir"
    [ "$mode" != mounted ] || mkdir "$dir/proc"
    if [ "$program" = extract ]; then
      cp "$exe" "$dir/extract"
    else
      mkdir "$dir/bin"
      cp "$exe" "$dir/bin/Rowpluck"
      ln -s Rowpluck "$dir/bin/rowpluck"
    fi
    printf '%s\n' "$input" >"$dir/in.txt"
    run_case "$dir" "$mode" "$locale" "$program" "$args" "$stdout"
    # What the run left: every file but the program, with its bytes.
    (cd "$dir" && find . -path ./bin -prune -o -path ./proc -prune -o -name extract -o -type f -print |
       sort | xargs -r sha256sum) >"$dir.files"
  done
  ref=$scratch/case$n-outside
  for mode in $proc_modes; do
    got=$scratch/case$n-$mode
    for part in exit stdout stderr files; do
      [ -e "$ref.$part" ] || continue
      cmp -s "$ref.$part" "$got.$part" || {
        cmp "$ref.$part" "$got.$part" || true
        echo "--- outside:"; od -c "$ref.$part" | head -20
        echo "--- chroot, /proc $mode:"; od -c "$got.$part" | head -20
        fail "case $n ($locale $program $args): the $part differs in the chroot with /proc $mode"
      }
    done
  done
  echo "case $n: $locale $program $args${stdout:+ >/dev/$stdout}: $(cat "$ref.exit"), $(wc -c <"$ref.stderr") bytes on stderr, same bytes with /proc $proc_modes"
done <<<"$cases"

echo "=== BusyBox alone: the README's commands in a root that holds nothing else"
busybox=$(command -v busybox) || fail "no busybox (scripts/setup.sh test installs busybox-static)"
# The static BusyBox needs no library, so the root can hold it alone.
! readelf -lW "$busybox" | grep -q INTERP || fail "$busybox is not the static BusyBox (busybox-static)"
bb=$scratch/busybox-root
mkdir -p "$bb/bin" "$bb/download"
cp "$busybox" "$bb/bin/busybox"
for applet in sh grep sha256sum tar gzip cat printf mkfifo; do ln -s busybox "$bb/bin/$applet"; done
cp "$dist/$tarball" "$dist/SHA256SUMS" "$bb/download/"
# Check the download, unpack it, cut a file, and take a stream (a FIFO:
# the root has no /dev) without naming the output.
# The README's own lines check the download and unpack it.
readme_lines=$(readme_commands "ダウンロードしたファイルを確かめる|インストール" | grep -E '^(grep|tar) ')
script="cd /download &&
${readme_lines//$'\n'/ &&$'\n'} &&
printf 'id,qty\r\n1,30\r\n' >in.txt &&
$top/bin/rowpluck in.txt /SL1 &&
cat in.csv &&
mkfifo stream && { $top/bin/rowpluck stream; echo \"exit \$?\"; }"
set +e
env -i PATH=/bin "$chroot" "$bb" /bin/sh -c "$script" >"$scratch/busybox.out" 2>&1
status=$?
set -e
{
  echo "$tarball: OK"
  # No locale: the console lines end in LF; the output file's line, data,
  # keeps its CR LF.
  printf '%s\n' '　　入力ファイル = in.txt' '　　　　入力件数 = 2' '　　　読飛し行数 = 1' \
    '　無効読飛し行数 = 0' '　　　未出力件数 = 0' '　　　　出力件数 = 1' '　　出力ファイル = in.csv'
  printf '1,30\r\n'
  printf '%s\n' '出力ファイルを指定してください。'
  echo "exit 99"
} >"$scratch/busybox.expected"
if [ "$status" != 0 ] || ! cmp -s "$scratch/busybox.expected" "$scratch/busybox.out"; then
  echo "--- expected:"; cat -A "$scratch/busybox.expected"
  echo "--- got (exit $status):"; cat -A "$scratch/busybox.out"
  fail "the README's commands in the BusyBox root"
fi
cat "$scratch/busybox.out"
echo "release artefacts checked"
