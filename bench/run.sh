#!/usr/bin/env bash
# Benchmark of Rowpluck against cat, cut, tail | cut and wc on generated data,
# and of its quoted items (/QT1) against csvcut and Miller where installed.
#
#   bench/run.sh
#
# Builds Rowpluck (release preset), the data generator and, once, the
# reference engine at commit $REF_COMMIT; generates the data under
# bench/data/ (git-ignored); then times every case side by side, the
# commands taking turns (Rowpluck, the other, the floor, the reference
# engine, Rowpluck, ...) after one warm-up run of each, and prints medians,
# ratios (to the other command, to the floor and to the reference engine),
# user time a line, the peak resident set of the Rowpluck runs and whether
# every Rowpluck output is byte-identical to the reference's.
#
# Settings (environment):
#   RUNS=5          timed runs of each command per case (at least 5)
#   CASES=ABCDEFGHQRS  the cases to run
#   SETS="csv lf quoted"  the data sets: csv (CR LF ends, 10 items, about 60
#                   bytes a line), lf (LF ends, 13 items, about 80 bytes
#                   a line; cases A, B, C, F, G and H only) and quoted (CR LF
#                   ends, 7 items, every one quoted, some holding commas,
#                   about 60 bytes a line; cases Q, R and S only)
#   SIZE=1073741824 bytes of each generated big file
#   E_RUNS=200      runs per timed sample of case E
#   ROWPLUCK=path   time this binary instead of build/release/Rowpluck
#   OUT_DIR=dir     where the outputs are written (default bench/data)
set -euo pipefail
export LC_ALL=C

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
RUNS=${RUNS:-5}
CASES=${CASES:-ABCDEFGHQRS}
SETS=${SETS:-csv lf quoted}
SIZE=${SIZE:-1073741824}
E_RUNS=${E_RUNS:-200}
OUT_BASE=${OUT_DIR:-$ROOT/bench/data}
BLOCK=256K  # dd's block size: the same as Rowpluck's read and write blocks
TIME=/usr/bin/time

. "$ROOT/bench/lib.sh"
[[ $RUNS -ge 5 ]] || die "RUNS must be at least 5"
[[ -x $TIME ]] || die "$TIME is missing (Debian package: time)"

# --- build -----------------------------------------------------------------
build_all
OUT=$OUT_BASE
mkdir -p "$OUT"

# --- data ------------------------------------------------------------------
BIG=$DATA/big.csv
LINE=$DATA/line.txt
SMALL=$DATA/small.csv
STAMP=$DATA/data.stamp
want="$SIZE $(sha256sum <"$ROOT/bench/gen_data.cpp" | cut -c1-16)"
if [[ ! -f $STAMP || $(head -n1 "$STAMP") != "$want" || ! -f $BIG || ! -f $LINE || ! -f $SMALL ]]; then
  rm -f "$STAMP"
  note "generating $SIZE-byte inputs"
  lines=$("$GEN" csv "$BIG" "$SIZE") || die "gen_data csv failed"
  "$GEN" line "$LINE" "$SIZE" >/dev/null || die "gen_data line failed"
  "$GEN" csv "$SMALL" 1024 >/dev/null || die "gen_data csv small failed"
  printf '%s\n%s\n' "$want" "$lines" >"$STAMP"
fi
LINES=$(sed -n 2p "$STAMP")
# The quoted data set, the same size as the csv one, with the window that
# /SI1 /OI2 /QT1 must cut from it: the reference engine knows no quoted
# items, so the generator writes what the output must be.
BIG_Q=$DATA/big-quoted.csv
WINDOW_Q=$DATA/big-quoted.window
STAMP_Q=$DATA/data-quoted.stamp
if [[ $SETS == *quoted* ]] &&
  [[ ! -f $STAMP_Q || $(head -n1 "$STAMP_Q") != "$want" || ! -f $BIG_Q || ! -f $WINDOW_Q ]]; then
  rm -f "$STAMP_Q"
  note "generating the $SIZE-byte quoted data set"
  lines_q=$("$GEN" quoted "$BIG_Q" "$SIZE" "$WINDOW_Q") || die "gen_data quoted failed"
  printf '%s\n%s\n%s\n' "$want" "$lines_q" "$(sha256sum <"$WINDOW_Q" | cut -d' ' -f1)" >"$STAMP_Q"
fi
# The LF data set, generated the same way.
BIG_LF=$DATA/big-lf.csv
STAMP_LF=$DATA/data-lf.stamp
if [[ $SETS == *lf* ]] &&
  [[ ! -f $STAMP_LF || $(head -n1 "$STAMP_LF") != "$want" || ! -f $BIG_LF ]]; then
  rm -f "$STAMP_LF"
  note "generating the $SIZE-byte LF data set"
  lines_lf=$("$GEN" lf "$BIG_LF" "$SIZE") || die "gen_data lf failed"
  printf '%s\n%s\n' "$want" "$lines_lf" >"$STAMP_LF"
fi
CSV_LINES=$LINES

# --- helpers ---------------------------------------------------------------
WORK_BASE=$(mktemp -d "${TMPDIR:-/tmp}/rowpluck-bench.XXXXXX")
trap 'rm -rf "$WORK_BASE"; for d in "$OUT_BASE" "$OUT_BASE"/lf "$OUT_BASE"/quoted; do rm -f "$d"/out.csv "$d"/out2.csv "$d"/out3.csv; rm -rf "$d"/e; done' EXIT

now() { echo "$EPOCHREALTIME"; }
calc() { awk "BEGIN {printf \"%.6f\\n\", $1}"; }
median() { sort -g | awk '{v[NR]=$1} END {if (NR%2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }
maxof() { sort -g | tail -n1; }
peak_kib() { sed -n 's/.*Maximum resident set size (kbytes): //p' "$1"; }
# "user+sys" processor seconds of one run, from /usr/bin/time -v.
cpu_of() {
  awk -F': ' '/User time/ {u = $2} /System time/ {s = $2} END {printf "%.3f %.3f\n", u, s}' "$1"
}
clean_outputs() { rm -f "$OUT"/out.csv "$OUT"/out2.csv "$OUT"/out3.csv; sync; }

# The checksum of the reference engine's output for one case, kept in the
# output directory (with its summary, and for the window cases the output
# itself, which their floor writes) for as long as the data stay the same.
ref_sum() {  # case, arguments...
  local c=$1 file=$OUT/ref-$1.sum keep=
  shift
  [[ $c == [BFG] ]] && keep=$OUT/ref-$c.csv
  if [[ ! -f $file || $(head -n1 "$file") != "$want" || ( -n $keep && ! -f $keep ) ||
    $(sed -n 3p "$file") != sjis ]]; then
    clean_outputs
    # The summary in the same locale as Rowpluck's runs (run_rowpluck).
    LC_ALL=ja_JP.SJIS "$REF" "$@" "$OUT"/out.csv >"$OUT/ref-$c.stdout" </dev/null ||
      die "the reference engine failed on case $c"
    { echo "$want"; sha256sum <"$OUT"/out.csv | cut -d' ' -f1; echo sjis; } >"$file"
    if [[ -n $keep ]]; then mv "$OUT"/out.csv "$keep"; else rm -f "$OUT"/out.csv; fi
  fi
  sed -n 2p "$file"
}

# The floor of a window case: reading the input and writing the output's
# bytes with dd, in Rowpluck's block size, and no work on the bytes.
window_floor() {  # case
  FLOOR=(sh -c 'dd "if=$1" of=/dev/null "bs=$4" status=none && dd "if=$2" "of=$3" "bs=$4" status=none' \
    sh "$BIG" "$OUT/ref-$1.csv" "$OUT/out3.csv" "$BLOCK")
}

# One Rowpluck run under /usr/bin/time -v: appends seconds to $1.r, peak
# KiB to $1.rss and "same"/"DIFFERENT" to $1.cmp.
run_rowpluck() {  # tag, expected-sum, arguments...
  local tag=$1 sum=$2 t0 t1
  shift 2
  clean_outputs
  t0=$(now)
  # ja_JP.SJIS (by its name): the summary in the Shift-JIS of the reference.
  LC_ALL=ja_JP.SJIS "$TIME" -v -o "$WORK/time.txt" "$BIN" "$@" "$OUT"/out.csv >"$WORK/stdout.txt" </dev/null ||
    die "Rowpluck failed: $BIN $* $OUT/out.csv"
  t1=$(now)
  calc "$t1 - $t0" >>"$WORK/$tag.r"
  cpu_of "$WORK/time.txt" >>"$WORK/$tag.r.cpu"
  peak_kib "$WORK/time.txt" >>"$WORK/$tag.rss"
  if [[ $(sha256sum <"$OUT"/out.csv | cut -d' ' -f1) == "$sum" ]] &&
    cmp -s "$WORK/stdout.txt" "$OUT/ref-${tag:0:1}.stdout"; then
    echo same >>"$WORK/$tag.cmp"
  else
    echo DIFFERENT >>"$WORK/$tag.cmp"
  fi
  rm -f "$OUT"/out.csv
}

# One run of another command, timed the same way; its standard output goes
# to the given file.
run_other() {  # times-file, stdout-file, command...
  local file=$1 to=$2 t0 t1
  shift 2
  clean_outputs
  t0=$(now)
  "$TIME" -v -o "$WORK/time.txt" "$@" >"$to" || die "failed: $*"
  t1=$(now)
  calc "$t1 - $t0" >>"$WORK/$file"
  cpu_of "$WORK/time.txt" >>"$WORK/$file.cpu"
  rm -f "$OUT"/out2.csv "$OUT"/out3.csv
}

ROWS=()
row() {  # label, rowpluck-file, other-file, target, tag, [floor-file floor-label]
  local label=$1 rf=$2 of=$3 target=$4 tag=$5 r o ratio met rss same total
  r=$(median <"$WORK/$rf")
  o=$(median <"$WORK/$of")
  ratio=$(calc "$r / $o")
  met=$(awk -v a="$ratio" -v t="$target" 'BEGIN {print (a <= t) ? "yes" : "NO"}')
  rss=$(maxof <"$WORK/$tag.rss")
  total=$(wc -l <"$WORK/$tag.cmp")
  same=$(grep -c '^same$' "$WORK/$tag.cmp" || true)
  if [[ $same == "$total" ]]; then same="identical $same/$total"; else same="DIFFERS $((total - same))/$total"; fi
  ROWS+=("$(printf '%-30s %9.4f %9.4f %6.2f %6s %-4s %7.2f  %s' "$label" "$r" "$o" "$ratio" "<=$target" \
    "$met" "$(calc "$rss / 1024")" "$same")")
  if [[ $# -ge 7 ]]; then
    local f fr
    f=$(median <"$WORK/$6")
    fr=$(calc "$r / $f")
    ROWS+=("$(printf '  %-28s %9s %9.4f %6.2f   (floor/other %.2f)' "$7" "" "$f" "$fr" "$(calc "$f / $o")")")
  fi
  if [[ -s $WORK/$tag.ref ]]; then
    local e er
    e=$(median <"$WORK/$tag.ref")
    er=$(calc "$r / $e")
    if [[ $# -ge 7 ]]; then
      ROWS+=("$(printf '  %-28s %9s %9.4f %6.2f   (reference/floor %.2f)' "engine at $REF_COMMIT" "" "$e" "$er" \
        "$(calc "$e / $(median <"$WORK/$6")")")")
    else
      ROWS+=("$(printf '  %-28s %9s %9.4f %6.2f' "engine at $REF_COMMIT" "" "$e" "$er")")
    fi
  fi
  if [[ -s $WORK/$rf.cpu ]]; then
    ROWS+=("$(printf '  %-28s %s; other %s' "processor s, user/system" "Rowpluck $(cpu_medians "$rf")" \
      "$(cpu_medians "$of")")")
    if [[ -s $WORK/$tag.ref.cpu ]]; then
      local nr ne
      nr=$(cut -d' ' -f1 <"$WORK/$rf.cpu" | median)
      ne=$(cut -d' ' -f1 <"$WORK/$tag.ref.cpu" | median)
      ROWS+=("$(printf '  %-28s Rowpluck %.2f, engine at %s %.2f' "user ns a line" \
        "$(calc "$nr * 1000000000 / $LINES")" "$REF_COMMIT" "$(calc "$ne * 1000000000 / $LINES")")")
    fi
  fi
  RUNS_SEEN+=("$(printf '%-4s Rowpluck %s\n%-4s other    %s' "$tag" "$(tr '\n' ' ' <"$WORK/$rf")" "" \
    "$(tr '\n' ' ' <"$WORK/$of")")")
}
cpu_medians() {
  printf '%.3f/%.3f' "$(cut -d' ' -f1 <"$WORK/$1.cpu" | median)" "$(cut -d' ' -f2 <"$WORK/$1.cpu" | median)"
}
RUNS_SEEN=()

# A case with big files: warm-up, then RUNS turns of Rowpluck, the other
# command and, for some cases, the read/write floor (dd with Rowpluck's
# block size), in that order. OTHER and FLOOR hold the commands as arrays,
# OTHER_TO and FLOOR_TO where their standard output goes.
big_case() {  # tag, rowpluck arguments...
  local tag=$1 sum i
  shift
  sum=$(ref_sum "$tag" "$@")
  # On the quoted data the output is the generator's window; the reference
  # engine still gives the summary, which counts the same lines either way
  # (no record there holds a line break, and no window is empty).
  [[ $set == quoted ]] && sum=$(sed -n 3p "$STAMP_Q")
  : >"$WORK/$tag.rss"
  : >"$WORK/$tag.cmp"
  for ((i = 0; i <= RUNS; i++)); do  # turn 0 is the warm-up
    note "case $tag: run $i of $RUNS"
    run_rowpluck "$tag" "$sum" "$@"
    run_other "$tag.o" "$OTHER_TO" "${OTHER[@]}"
    if ((${#FLOOR[@]} > 0)); then run_other "$tag.f" /dev/null "${FLOOR[@]}"; fi
    # The engine at REF_COMMIT in the same turns, where it cuts the same
    # window (it knows no /QT).
    if [[ $tag == [ABCDFG] ]]; then
      run_other "$tag.ref" /dev/null sh -c 'LC_ALL=ja_JP.SJIS exec "$0" "$@" </dev/null' \
        "$REF" "$@" "$OUT"/out2.csv
    fi
    if ((i == 0)); then
      for f in "$tag.r" "$tag.o" "$tag.f" "$tag.ref"; do : >"$WORK/$f"; : >"$WORK/$f.cpu"; done
    fi
  done
}

# --- cases -----------------------------------------------------------------
# Each data set has its own work and output folders (the reference's
# outputs are kept per set).
for set in $SETS; do
case $set in
  csv) BIG=$DATA/big.csv LINES=$CSV_LINES OUT=$OUT_BASE ;;
  lf) BIG=$BIG_LF LINES=$(sed -n 2p "$STAMP_LF") OUT=$OUT_BASE/lf ;;
  quoted) BIG=$BIG_Q LINES=$(sed -n 2p "$STAMP_Q") OUT=$OUT_BASE/quoted ;;
  *) die "unknown data set $set" ;;
esac
WORK=$WORK_BASE/$set
mkdir -p "$WORK" "$OUT"
ROWS+=("data set $set: $(basename "$BIG"), $LINES lines")
for c in $(echo "$CASES" | grep -o .); do
  [[ $set == lf && $c == [DEQRS] ]] && continue
  [[ $set == csv && $c == [QRS] ]] && continue
  [[ $set == quoted && $c != [QRS] ]] && continue
  # Each case names its own commands: none is left over from the case before.
  OTHER=() OTHER_TO=/dev/null FLOOR=()
  case $c in
    A) OTHER=(cat "$BIG") OTHER_TO=$OUT/out2.csv
      FLOOR=(dd "if=$BIG" "of=$OUT/out3.csv" "bs=$BLOCK" status=none)
      big_case A "$BIG"
      row "A whole copy      vs cat" A.r A.o 1.25 A A.f "read/write floor (dd)" ;;
    B) OTHER=(cut -d, -f2-3 "$BIG") OTHER_TO=$OUT/out2.csv
      ref_sum B "$BIG" /SI1 /OI2 >/dev/null && window_floor B
      big_case B "$BIG" /SI1 /OI2
      row "B window /SI1 /OI2 vs cut" B.r B.o 0.10 B B.f "read/write floor (dd)" ;;
    C) OTHER=(wc -l "$BIG") OTHER_TO=/dev/null
      FLOOR=(dd "if=$BIG" of=/dev/null "bs=$BLOCK" status=none)
      big_case C "$BIG" "/SL$LINES"
      row "C skip all lines  vs wc -l" C.r C.o 1.5 C C.f "read-only floor (dd)" ;;
    D) OTHER=(cat "$LINE") OTHER_TO=$OUT/out2.csv
      FLOOR=(dd "if=$LINE" "of=$OUT/out3.csv" "bs=$BLOCK" status=none)
      big_case D "$LINE"
      row "D one 1 GiB line  vs cat" D.r D.o 1.25 D D.f "read/write floor (dd)" ;;
    E)
      sum=$(ref_sum E "$SMALL")
      : >"$WORK/E.r"
      : >"$WORK/E.o"
      : >"$WORK/E.rss"
      : >"$WORK/E.cmp"
      refout=$WORK/ref-small.csv
      "$REF" "$SMALL" "$refout" >/dev/null </dev/null
      for ((i = 0; i <= RUNS; i++)); do  # sample 0 is the warm-up
        note "case E: sample $i of $RUNS ($E_RUNS runs each)"
        rm -rf "$OUT/e" && mkdir -p "$OUT/e"
        t0=$(now)
        for ((k = 1; k <= E_RUNS; k++)); do "$BIN" "$SMALL" "$OUT/e/r$k.csv" >/dev/null </dev/null; done
        t1=$(now)
        for ((k = 1; k <= E_RUNS; k++)); do cat "$SMALL" >"$OUT/e/c$k.csv"; done
        t2=$(now)
        if ((i > 0)); then
          calc "($t1 - $t0) / $E_RUNS" >>"$WORK/E.r"
          calc "($t2 - $t1) / $E_RUNS" >>"$WORK/E.o"
        fi
        for ((k = 1; k <= E_RUNS; k++)); do
          if cmp -s "$OUT/e/r$k.csv" "$refout"; then echo same; else echo DIFFERENT; fi
        done >>"$WORK/E.cmp"
        rm -f "$OUT/e/r1.csv"
        "$TIME" -v -o "$WORK/time.txt" "$BIN" "$SMALL" "$OUT/e/r1.csv" >/dev/null </dev/null
        peak_kib "$WORK/time.txt" >>"$WORK/E.rss"
      done
      rm -rf "$OUT/e"
      row "E start-up, 1 KiB  vs cat" E.r E.o 2.0 E ;;
    F) OTHER=(cut -d, -f9 "$BIG") OTHER_TO=$OUT/out2.csv
      ref_sum F "$BIG" /SI8 /OI1 >/dev/null && window_floor F
      big_case F "$BIG" /SI8 /OI1
      row "F window /SI8 /OI1 vs cut -f9" F.r F.o 0.10 F F.f "read/write floor (dd)" ;;
    G) OTHER=(sh -c 'tail -n +2 "$1" | cut -d, -f3-5' sh "$BIG") OTHER_TO=$OUT/out2.csv
      ref_sum G "$BIG" /SL1 /SI2 /OI3 >/dev/null && window_floor G
      big_case G "$BIG" /SL1 /SI2 /OI3
      row "G /SL1 /SI2 /OI3 vs tail|cut" G.r G.o 0.10 G G.f "read/write floor (dd)" ;;
    # Quoted items on data without a quote: the plain engine's own path,
    # at most 10 % slower. The reference engine ignores /QT1 and gives the
    # bytes it must write.
    H) OTHER=("$BIN" "$BIG" /SI1 /OI2 "$OUT/out2.csv") OTHER_TO=/dev/null
      big_case H "$BIG" /SI1 /OI2 /QT1
      row "H /QT1 on plain data vs without" H.r H.o 1.10 H ;;
    # Quoted items on the quoted data against the plain engine on the
    # plain data of the same size, taking turns: at most 1.5 times.
    Q) OTHER=("$BIN" "$DATA/big.csv" /SI1 /OI2 "$OUT/out2.csv") OTHER_TO=/dev/null
      big_case Q "$BIG" /SI1 /OI2 /QT1
      row "Q /QT1 quoted vs plain on csv" Q.r Q.o 1.5 Q ;;
    # The same window by the tools that read quoted items, where installed.
    # The data are Shift-JIS, which csvcut must be told (it reads UTF-8).
    R) if ! command -v csvcut >/dev/null; then
        ROWS+=("R /QT1 vs csvcut -c 2-3: csvcut is not installed (Debian package csvkit)")
        continue
      fi
      OTHER=(csvcut -e cp932 -c 2-3 "$BIG") OTHER_TO=$OUT/out2.csv
      big_case R "$BIG" /SI1 /OI2 /QT1
      row "R /QT1 vs csvcut -c 2-3" R.r R.o 1.0 R ;;
    S) if ! command -v mlr >/dev/null; then
        ROWS+=("S /QT1 vs mlr cut -f 2,3: mlr is not installed (Debian package miller)")
        continue
      fi
      OTHER=(mlr --csv --implicit-csv-header cut -f 2,3 "$BIG") OTHER_TO=$OUT/out2.csv
      big_case S "$BIG" /SI1 /OI2 /QT1
      row "S /QT1 vs mlr cut -f 2,3" S.r S.o 1.0 S ;;
    *) die "unknown case $c" ;;
  esac
done
done

# --- table -----------------------------------------------------------------
cores=$(nproc)
model=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n1)
mem=$(awk '/MemTotal/ {printf "%.1f GiB", $2 / 1048576}' /proc/meminfo)
fs=$(df -T "$OUT_BASE" | awk 'NR == 2 {print $2}')
echo
echo "Machine: $cores cores ($model), $mem memory, $(uname -sr); outputs on $fs"
echo "Data: big.csv $SIZE bytes, $CSV_LINES lines; big-lf.csv and big-quoted.csv $SIZE bytes (if run); line.txt $SIZE bytes, no line end; small.csv 1024 bytes"
echo "Medians of $RUNS runs each, taking turns after a warm-up (case E: seconds per run, $E_RUNS runs a sample)"
printf '%-30s %9s %9s %6s %6s %-4s %7s  %s\n' "case" "Rowpluck" "other" "ratio" "target" "met" "RSS MiB" \
  "output vs $REF_COMMIT"
for r in "${ROWS[@]}"; do echo "$r"; done
echo
echo "Every timed run, in seconds (in the order run):"
for r in "${RUNS_SEEN[@]}"; do echo "$r"; done
