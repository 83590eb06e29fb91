#!/usr/bin/env bash
# Byte-identity of Rowpluck with reference engines (see bench/lib.sh): both
# run on the same inputs with the same options, and the output file,
# standard output, standard error and exit code must match exactly. A case
# that differs is kept under bench/data/identity-failure-N (the first KEEP,
# 20 unless set): its input, its options, and the output, standard output
# and standard error of both sides.
#
#   bench/check_identity.sh
#
# Two sets of runs, each with its own reference:
# - Plain items, against the engine at REF_COMMIT: small awkward files (CR
#   inside lines, 0x1A inside a line, no final line end, empty lines,
#   leading commas, ...), the same oddities placed around the 256 KiB
#   read-block boundaries of a clean CR LF file, and generated mixes
#   (gen_data mix) from a few bytes to a few MiB, with option sets without
#   /QT; and the quoted inputs below with a few of those option sets.
# - Quoted items, against the engine at QUOTED_REF_COMMIT (default 4ead308,
#   whose rules for quoted items are today's: the UTF-8 mark is the file's,
#   a quote left open ends the run with exit code 2): small awkward quoted
#   files (commas and line ends inside quotes, doubled quotes, a quote
#   inside an item or after a closing one, quotes left open, 0x1A inside and
#   outside quotes, the UTF-8 mark, Shift-JIS), gen_data quoted files of a
#   few sizes, oddities placed around the read-block boundaries of one, and
#   quoted mixes (gen_data quotedmix) from a few bytes to a few MiB, with
#   option sets that hold /QT; and the plain inputs with a few of those.
#
# Settings: MIXES=60 (how many plain mixes); QUOTED_MIXES=40 (how many
# quoted ones); REF_COMMIT, QUOTED_REF_COMMIT (the references);
# ROWPLUCK=path (the binary under test, see bench/lib.sh); LAUNCHER=command
# (runs that binary, e.g. LAUNCHER="setarch x86_64 -R wine" with
# ROWPLUCK=build/windows/Rowpluck.exe inside a running Wine session; see
# scripts/test-windows.sh for why the address space's randomisation is
# turned off).
# The tools run in the C locale; the POSIX builds run in ja_JP.SJIS (by its
# name, installed or not), whose messages are byte for byte those of the
# Windows build.
set -euo pipefail
export LC_ALL=C

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
MIXES=${MIXES:-60}
QUOTED_MIXES=${QUOTED_MIXES:-40}
KEEP=${KEEP:-20}
QUOTED_REF_COMMIT=${QUOTED_REF_COMMIT:-4ead308}
read -r -a LAUNCH <<<"${LAUNCHER:-}"
. "$ROOT/bench/lib.sh"
build_all
build_ref "$QUOTED_REF_COMMIT"
QUOTED_REF=$REF_BUILT

WORK=$(mktemp -d "${TMPDIR:-/tmp}/rowpluck-identity.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
# A step of this script that fails ends it; say which.
trap 'echo "check_identity: line $LINENO failed with status $?" >&2' ERR
mkdir -p "$WORK/in" "$WORK/qin" "$WORK/ref" "$WORK/new"
rm -rf "$DATA"/identity-failure-*

# --- plain inputs ----------------------------------------------------------
n=0
add() { printf "$1" >"$WORK/in/$(printf '%03d' $n).txt"; n=$((n + 1)); }
add 'a\rb\r\nc\r\r\n\rd\r\n'           # CRs inside and at the start of lines
add 'a,b\x1a,c\r\nd\r\n'               # 0x1A inside a line
add 'x,y\r\n\x1a\r\nz\r\n'             # 0x1A at the start of a line
add 'a,b\r\nc,d'                       # no final line end
add 'a,b\r\nc,d\r'                     # a CR as the last byte
add '\r\n\r\na,b\r\n\n\nb,c\r\n\r\n'   # empty lines
add ',a,b\r\n,,c\r\n,\r\n'             # lines starting with a comma
add 'a,b\nc,d\r\ne,f\n'                # LF and CR LF mixed
add '\x1a'                             # nothing but 0x1A
add 'a\n\r'                            # a CR alone after the last line
add '\x95\x5c,\x83\x5c\r\n\x82\xa0,,\x8b\x40\r\n'  # Shift-JIS
add '"x,y",z\r\n1,2,3,4,5,6\r\n'       # quotes are ordinary bytes
add '\r'
add ',,,,\r\n,,,\n,,\r,\n'

# A clean CR LF file with one oddity placed just before, at and after the
# first read-block boundaries.
"$GEN" csv "$WORK/clean.csv" 800000 >/dev/null
for odd in '\r' '\n' '\r\n' '\x1a' '\r\n\r\n' ',' '\n\n'; do
  for at in 262141 262142 262143 262144 262145 524287 524288; do
    f=$WORK/in/$(printf '%03d' $n).txt
    n=$((n + 1))
    { head -c "$at" "$WORK/clean.csv"; printf "$odd"; tail -c +"$((at + 1))" "$WORK/clean.csv"; } >"$f"
  done
done
# The same file cut short inside a line, and a long line with no line end.
head -c 600001 "$WORK/clean.csv" >"$WORK/in/$(printf '%03d' $n).txt"; n=$((n + 1))
"$GEN" line "$WORK/in/$(printf '%03d' $n).txt" 700000 >/dev/null; n=$((n + 1))

sizes=(1 7 64 65 300 4096 20000 300000 1500000 3000000)
for ((seed = 1; seed <= MIXES; seed++)); do
  "$GEN" mix "$WORK/in/$(printf '%03d' $n).txt" "${sizes[seed % ${#sizes[@]}]}" "$seed"
  n=$((n + 1))
done

# --- quoted inputs ---------------------------------------------------------
q=0
# next_q: QF names the next quoted input.
next_q() { QF=$(printf '%s/qin/%03d.txt' "$WORK" $q); q=$((q + 1)); }
addq() { next_q; printf "$1" >"$QF"; }
x70=$(printf 'x%.0s' {1..70})
y140=$(printf 'y%.0s' {1..140})
addq '"a,b",c\r\n"d\ne",f\r\n"g\r\nh",i\r\n"j\rk",l\r\n'   # comma, LF, CR LF, lone CR inside quotes
addq '"a""b",c\r\n"""",d\r\n"x""",""""""\r\n'              # doubled quotes
addq 'ab"c,d\r\n5",e"f\r\n"g"h"i,j\r\n'                     # quotes that open no item
addq '"ab"cd,e\r\n"x" ,y\r\n"p"q"r",s\r\n'                 # bytes after a closing quote
addq ' "a,b",c\r\n'                                         # a blank before the quote
addq 'a,b\r\n"c,d\r\ne,f\r\n'                               # a quote left open to the end
addq '"abc'                                                  # open, no line end
addq 'a,"'                                                   # a quote as the last byte
addq 'a,b\r\n"c\r'                                          # open, a CR as the last byte
addq 'x,"a""'                                                # open after a doubled quote
addq '"a\x1ab",c\r\nd\r\n'                                  # 0x1A inside quotes
addq 'a,b\x1a"c\r\n'                                        # 0x1A outside, a quote after it
addq '"a",b\r\n\x1a"c,d\r\n'                                # 0x1A at a record's start
addq '"\x1a"'
addq '\x1a"'
addq '\xef\xbb\xbf"name, en",code\r\n"Cisco, Inc",00000C\r\n'  # UTF-8 mark, quoted first item
addq '\xef\xbb\xbfa,"b,c"\r\n'                              # UTF-8 mark, plain first item
addq '\xef\xbb\xbf'                                          # the mark alone
addq '\xef\xbb\xbf\r\n"a"\r\n'                              # the mark, then an empty record
addq '\xef\xbb"a,b",c\r\n'                                  # two bytes of a mark
addq '\xef\xbb\xbf"open,\r\n'                               # the mark, then an open quote
addq '\xef\xbb\xbf\x1a'                                      # the mark, then 0x1A
addq 'a,\xef\xbb\xbf"b,c"\r\n'                              # a mark after the start
addq '\r\n\r\n"a",b\r\n\n""\r\n,\r\n\r\n'                  # empty records, an empty quoted item
addq '"\x95\x5c,\x83\x5c",\x95\x5c\r\n"\x82\xa0\r\n\x8b\x40"\r\n'  # Shift-JIS inside quotes
addq '"ab\x95",c\r\n"\x95""",d\r\n'                         # a lead byte before a quote
addq 'p,\r"q,r",s\r\n\r"t,u"\r\n'                          # a stray CR before a quote
addq '"a"\r\n"b"\r"c"\r\r\n"d\r"\r\n'                      # CRs after and before closing quotes
addq '"a",\r\n"b"\n"c"'                                     # no final line end
addq '"'
addq '""'
addq '""""'
addq 'x,"a\r\n\r\n\r\nb",y\r\n,"\n\n",\r\n'                 # several line ends inside
addq ',"a,b",,"",\r\n,,\r\n'                                # leading, doubled and trailing commas
addq "\"$x70\",\"$y140,z\",\"a\r\nb$x70\"\r\n$x70,\"$y140\"\r\n"   # items past 64 and 128 bytes
addq "\"${y140}${y140}\"\"$x70\",\"$x70\",b\r\n"            # a doubled quote past byte 128
addq "$(printf '"%s",' {1..80})\r\n$(printf '"%s,",' {1..80})\r\n"   # windows past the 64th comma
for size in 16 100 4096 262144 262147 600000 3000000; do
  next_q
  "$GEN" quoted "$QF" "$size" >/dev/null
done
# A clean quoted file with one oddity placed just before, at and after the
# first read-block boundaries, and the same file behind a UTF-8 mark.
"$GEN" quoted "$WORK/clean-quoted.csv" 800000 >/dev/null
for odd in '"' '""' ',' '\r\n' '\n' '\r' '\x1a' '\r"' ',"'; do
  for at in 262141 262142 262143 262144 262145 524287 524288; do
    next_q
    { head -c "$at" "$WORK/clean-quoted.csv"; printf "$odd"; tail -c +"$((at + 1))" "$WORK/clean-quoted.csv"; } >"$QF"
  done
done
next_q
{ printf '\xef\xbb\xbf'; cat "$WORK/clean-quoted.csv"; } >"$QF"
qsizes=(1 5 64 65 129 300 4096 20000 262144 300000 1500000 3000000)
for ((seed = 1; seed <= QUOTED_MIXES; seed++)); do
  next_q
  "$GEN" quotedmix "$QF" "${qsizes[seed % ${#qsizes[@]}]}" "$seed"
done

# --- option sets -----------------------------------------------------------
OPTIONS=(
  "" "/SL1" "/SL2" "/SL-1" "/SL0" "/SI1" "/SI2" "/SI-1" "/OI1" "/OI2" "/OI-1"
  "/OL1" "/OL2" "/OL-1" "/SI1 /OI2" "/SI2 /OI1" "/SL1 /SI1 /OI1 /OL2" "/SL3 /OL1"
  "/SL2 /OL5" "/OL1000" "/SL1000" "/SL100000" "/SI-2 /OI-2" "/SL-3 /OL-3" "/SI1 /OL3"
)
# Without /QT on the quoted inputs: quotes are ordinary bytes there.
PLAIN_ON_QUOTED=("" "/SI1 /OI2" "/SL1 /OL2" "/SI2" "/OI1" "/SI-1 /OL-1")
QUOTED_OPTIONS=(
  "/QT1" "/QT1 /SI1 /OI2" "/QT1 /SL1" "/QT1 /SL3 /OL2" "/QT1 /SI2" "/QT1 /OI1"
  "/QT1 /SI-1" "/QT1 /OL5" "/QT1 /SI3 /OI1 /OL100" "/QT1 /SL100 /SI1" "/QT1 /OI-1"
  "/QT1 /SI8 /OI1" "/QT1 /SL1 /SI2 /OI3" "/QT" "/qt7 /si1" "/QT-1 /SL-1 /OL2"
  "/QT1 /SL1 /SI1 /OL2 /OI2" "/QT0 /SI1 /OI2"
)
# With /QT on the plain inputs: line ends, CRs and 0x1A under quoted items.
QUOTED_ON_PLAIN=("/QT1" "/QT1 /SI1 /OI2" "/QT1 /SL1 /OL3" "/QT1 /SI8 /OI1")

# --- runs ------------------------------------------------------------------
bad=0  # cases that differ, over both sets
# check REFERENCE OPTIONS_ARRAY INPUT...: runs every input with every option
# set on the reference and on the binary under test and compares them;
# counts the runs into checked and the cases that differ into differ.
check() {
  local ref=$1 f opts side locale keep rc cmd
  local -n sets=$2
  shift 2
  for f; do
    ln -sf "$f" "$WORK/ref/in.txt"
    ln -sf "$f" "$WORK/new/in.txt"
    for opts in "${sets[@]}"; do
      rm -f "$WORK/ref/out.csv" "$WORK/new/out.csv"
      # Each side runs in its own folder, so that both print the same names;
      # no subshell, as most of the time goes on starting processes.
      for side in ref new; do
        cmd=("$ref")
        locale=ja_JP.SJIS
        [[ $side == new ]] && cmd=("${LAUNCH[@]}" "$BIN")
        # The Windows build keeps the locale of its Wine session.
        [[ $side == new && ${#LAUNCH[@]} -gt 0 ]] && locale=$LC_ALL
        cd "$WORK/$side"
        rc=0
        # shellcheck disable=SC2086  # the options are meant to split
        LC_ALL=$locale "${cmd[@]}" in.txt $opts out.csv </dev/null >stdout 2>stderr || rc=$?
        echo "exit $rc" >>stdout
      done
      cd "$WORK"
      checked=$((checked + 1))
      if ! cmp -s "$WORK/ref/out.csv" "$WORK/new/out.csv" || ! cmp -s "$WORK/ref/stdout" "$WORK/new/stdout" ||
        ! cmp -s "$WORK/ref/stderr" "$WORK/new/stderr"; then
        differ=$((differ + 1))
        bad=$((bad + 1))
        keep="not kept"
        if [[ $bad -le $KEEP ]]; then
          keep=$DATA/identity-failure-$bad
          mkdir -p "$keep"
          cp "$f" "$keep/in.txt"
          printf '%s\n' "$opts" >"$keep/options"
          cp "$WORK/ref/out.csv" "$keep/ref.csv" 2>/dev/null || true
          cp "$WORK/new/out.csv" "$keep/new.csv" 2>/dev/null || true
          cp "$WORK/ref/stdout" "$keep/ref.stdout"
          cp "$WORK/new/stdout" "$keep/new.stdout"
          cp "$WORK/ref/stderr" "$keep/ref.stderr"
          cp "$WORK/new/stderr" "$keep/new.stderr"
          keep="kept in $keep"
        fi
        echo "DIFFERENT: $(basename "$(dirname "$f")")/$(basename "$f") with options '$opts'" \
          "against $(basename "$(dirname "$(dirname "$ref")")") ($keep)"
      fi
    done
  done
}

checked=0 differ=0
check "$REF" OPTIONS "$WORK"/in/*.txt
check "$REF" PLAIN_ON_QUOTED "$WORK"/qin/*.txt
echo "identity: $checked runs ($n inputs x ${#OPTIONS[@]} option sets, $q quoted inputs x" \
  "${#PLAIN_ON_QUOTED[@]} option sets) against $REF_COMMIT: $differ different"
plain_differ=$differ

checked=0 differ=0
check "$QUOTED_REF" QUOTED_OPTIONS "$WORK"/qin/*.txt
check "$QUOTED_REF" QUOTED_ON_PLAIN "$WORK"/in/*.txt
echo "identity (quoted items): $checked runs ($q quoted inputs x ${#QUOTED_OPTIONS[@]} option sets," \
  "$n plain inputs x ${#QUOTED_ON_PLAIN[@]}) against $QUOTED_REF_COMMIT: $differ different"
[[ $plain_differ -eq 0 && $differ -eq 0 ]]
