#!/usr/bin/env bash
# Instructions per input line, counted by valgrind (cachegrind with the
# cache simulation off) for the cases of bench/run.sh that cut lines:
#
#   A  (whole copy)   B  /SI1 /OI2   C  /SL2147483647   F  /SI8 /OI1
#   G  /SL1 /SI2 /OI3
#
# on two generated data sets: "csv" (CR LF ends, 10 items, about 60 bytes a
# line) and "lf" (LF ends, 13 items, about 80 bytes a line). The start-up
# is taken off: each case also runs on a 1 KiB file of the same kind, and
# the figure is (instructions of the big run - those of the small run) /
# (lines of the big file - lines of the small one).
#
#   bench/count_instructions.sh
#
# Settings (environment):
#   SIZE=16777216   bytes of each big file
#   CASES=ABCFG     the cases to count
#   SETS="csv lf"   the data sets
#   ROWPLUCK=path   count this binary instead of build/release/Rowpluck
#   WITH_REF=1      count the reference engine at REF_COMMIT as well (see
#                   bench/lib.sh), in the same table
set -euo pipefail
export LC_ALL=C

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SIZE=${SIZE:-16777216}
CASES=${CASES:-ABCFG}
SETS=${SETS:-csv lf}
. "$ROOT/bench/lib.sh"
command -v valgrind >/dev/null || die "valgrind is missing"
build_all

WORK=$(mktemp -d "${TMPDIR:-/tmp}/rowpluck-count.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

options() {  # case
  case $1 in
    A) echo "" ;;
    B) echo "/SI1 /OI2" ;;
    C) echo "/SL2147483647" ;;
    F) echo "/SI8 /OI1" ;;
    G) echo "/SL1 /SI2 /OI3" ;;
    *) die "unknown case $1" ;;
  esac
}

# The instructions one run executes, start-up included.
count() {  # binary, input, options...
  local bin=$1 in=$2
  shift 2
  rm -f "$WORK/out.csv"
  valgrind --tool=cachegrind --cache-sim=no --cachegrind-out-file=/dev/null \
    "$bin" "$in" "$@" "$WORK/out.csv" </dev/null >/dev/null 2>"$WORK/vg.txt" ||
    die "the run failed: $bin $in $* (see valgrind's report below)$(echo; cat "$WORK/vg.txt")"
  sed -n 's/.*I *refs: *//p' "$WORK/vg.txt" | tr -d ,
}

bins=("new:$BIN")
[[ ${WITH_REF:-} == 1 ]] && bins+=("$REF_COMMIT:$REF")

echo "Instructions per input line (cachegrind, start-up taken off), $(basename "$BIN") and data of $SIZE bytes"
printf '%-6s %-5s %-22s %10s\n' set case engine "per line"
for set in $SETS; do
  big=$WORK/$set-big.csv small=$WORK/$set-small.csv
  "$GEN" "$set" "$big" "$SIZE" >"$WORK/lines-big" || die "gen_data $set failed"
  "$GEN" "$set" "$small" 1024 >"$WORK/lines-small" || die "gen_data $set failed"
  lines=$(($(cat "$WORK/lines-big") - $(cat "$WORK/lines-small")))
  for c in $(echo "$CASES" | grep -o .); do
    read -r -a opts <<<"$(options "$c")"
    for b in "${bins[@]}"; do
      name=${b%%:*} bin=${b#*:}
      big_n=$(count "$bin" "$big" "${opts[@]}")
      small_n=$(count "$bin" "$small" "${opts[@]}")
      printf '%-6s %-5s %-22s %10.1f\n' "$set" "$c" "$name" \
        "$(awk -v b="$big_n" -v s="$small_n" -v l="$lines" 'BEGIN {print (b - s) / l}')"
    done
  done
done
