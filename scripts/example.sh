#!/usr/bin/env bash
# Builds Rowpluck and runs it on the bundled sales ledger: drops the header
# line and keeps the columns 2 to 4 (store, article, quantity). Rowpluck
# writes its summary in the locale's encoding: UTF-8 in a UTF-8 locale and
# where none is set (C, POSIX), Shift-JIS in any other (LC_ALL=ja_JP.SJIS);
# the ledger and the output file are Shift-JIS, shown here as UTF-8.
# First installs the Debian packages the build needs that the machine lacks.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh build
cmake --preset release -DROWPLUCK_TESTS=OFF >/dev/null
cmake --build build/release --target Rowpluck >/dev/null
out=build/example-sales.csv
rm -f "$out"
./build/release/Rowpluck examples/sales.txt /SL1 /SI1 /OI3 "$out" </dev/null
echo "--- $out (Shift-JIS, shown as UTF-8):"
iconv -f CP932 -t UTF-8 "$out"
