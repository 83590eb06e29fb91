#!/usr/bin/env python3
"""Quoted items (/QT1) against Python's csv module, on files both read alike.

The comparison: random rows of fields are written by csv.writer
(QUOTE_MINIMAL, lineterminator CR LF, so only a field holding a comma or a
double quote is quoted, its quotes doubled). No field holds a CR or a LF,
and no row is one empty field (csv.writer writes that as "" to tell it from
an empty row). On such a file, for every /SL /SI /OL /OI tried with /QT1:

- the records Rowpluck counts are the rows csv.reader reads, one for one;
- a record's window is fields[SkipItems : SkipItems + OutputItems] of the
  row csv.reader reads (SkipItems below 0 or beyond the row: no field;
  OutputItems 0 or below: every field to the end);
- a window with no field, or with one empty field, has no bytes: the record
  is counted as an empty window and nothing is written;
- any other window is written as csv.writer writes those fields back (its
  quoting of a field does not depend on the fields beside it), so the output
  file is byte for byte the csv.writer rows of the non-empty windows;
- the five counters of the summary are what those rules count.

Fields mix ASCII, blanks, commas, double quotes and double-byte Shift-JIS
text (whose second bytes are never a comma or a quote), short and long, so
that quoted items fall across the 64 bytes looked at together and, in the
large file, across the blocks the input is read in.

    python_csv_check.py ROWPLUCK [SEED]
"""
import csv
import io
import os
import random
import shutil
import subprocess
import sys
import tempfile

ASCII = "abcxyz019 ,\"-."
DOUBLE_BYTE = "表ソ能予あア漢"  # Shift-JIS 0x95 0x5C, 0x83 0x5C, 0x94 0x5C, ...


def random_field(rng):
    kind = rng.random()
    if kind < 0.15:
        return ""
    length = rng.randint(70, 200) if kind > 0.97 else rng.randint(1, 12)
    return "".join(rng.choice(DOUBLE_BYTE) if rng.random() < 0.15 else rng.choice(ASCII)
                   for _ in range(length))


def random_rows(rng, count):
    rows = []
    for _ in range(count):
        if rng.random() < 0.03:
            rows.append([])  # an empty line
            continue
        row = [random_field(rng) for _ in range(rng.randint(1, 8))]
        if row == [""]:
            row = ["x"]
        rows.append(row)
    return rows


def write_rows(rows):
    out = io.StringIO()
    writer = csv.writer(out, quoting=csv.QUOTE_MINIMAL, lineterminator="\r\n")
    for row in rows:
        writer.writerow(row)
    return out.getvalue().encode("cp932")


def window(fields, skip_items, output_items):
    if skip_items < 0 or skip_items >= len(fields):
        return []
    rest = fields[skip_items:]
    return rest[:output_items] if output_items > 0 else rest


def expected(rows, s):
    """Output bytes and counters (input, skipped, empty window, unwritten, output)."""
    out = io.StringIO()
    writer = csv.writer(out, quoting=csv.QUOTE_MINIMAL, lineterminator="\r\n")
    counts = [0, 0, 0, 0, 0]
    for number, row in enumerate(rows):
        counts[0] += 1
        if number < s["SL"]:
            counts[1] += 1
            continue
        if s["OL"] != 0 and counts[4] >= s["OL"]:
            counts[3] += 1
            continue
        fields = window(row, s["SI"], s["OI"])
        if fields in ([], [""]):
            counts[2] += 1
            continue
        writer.writerow(fields)
        counts[4] += 1
    return out.getvalue().encode("cp932"), counts


def run(program, folder, s):
    output = os.path.join(folder, "in.csv")
    if os.path.exists(output):
        os.remove(output)
    # Settings of 0 are left out: the program takes six arguments at most,
    # and the last one, an option, leaves the output name in.csv.
    args = [program, "in.txt", "/QT1"] + [f"/{k}{v}" for k, v in s.items() if v != 0]
    env = dict(os.environ, LC_ALL="C")
    done = subprocess.run(args, cwd=folder, env=env, stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=60)
    lines = done.stdout.decode("utf-8", "replace").splitlines()
    counts = []
    for line in lines[1:6]:
        value = line.rsplit(" = ", 1)[-1].strip()
        counts.append(int(value) if value.lstrip("-").isdigit() else None)
    data = open(output, "rb").read() if os.path.exists(output) else None
    return done.returncode, done.stderr, data, counts, args[1:]


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    program = os.path.abspath(sys.argv[1])
    seed = int(sys.argv[2]) if len(sys.argv) == 3 else 20261213
    rng = random.Random(seed)
    folder = tempfile.mkdtemp(prefix="rowpluck-csv.")
    failures = 0
    runs = 0
    files = [random_rows(rng, rng.randint(1, 60)) for _ in range(24)]
    files.append(random_rows(rng, 9000))  # beyond the first block read
    for rows in files:
        data = write_rows(rows)
        read_back = list(csv.reader(io.StringIO(data.decode("cp932"), newline="")))
        if read_back != rows:
            print("the generated file does not read back as its rows", file=sys.stderr)
            return 1
        with open(os.path.join(folder, "in.txt"), "wb") as f:
            f.write(data)
        tries = 4 if len(rows) > 1000 else 8
        for _ in range(tries):
            s = {"SL": rng.choice([0, 0, 0, 1, 3]), "SI": rng.choice([0, 1, 2, 3, 5, 8, -1]),
                 "OL": rng.choice([0, 0, 0, 2, 40]), "OI": rng.choice([0, 1, 2, 3, 7, -1])}
            want, want_counts = expected(read_back, s)
            code, err, got, counts, args = run(program, folder, s)
            runs += 1
            if code == 0 and err == b"" and got == want and counts == want_counts:
                continue
            failures += 1
            print(f"DIFFERENT: Rowpluck {' '.join(args)} on {len(data)} bytes "
                  f"(seed {seed}): exit {code}, stderr {err!r}", file=sys.stderr)
            print(f"  counters {counts}, csv module {want_counts}", file=sys.stderr)
            if got != want:
                got = got or b""
                at = next((i for i in range(min(len(got), len(want))) if got[i] != want[i]),
                          min(len(got), len(want)))
                print(f"  output differs at byte {at}: {got[max(0, at - 40):at + 40]!r}\n"
                      f"  csv module:             {want[max(0, at - 40):at + 40]!r}",
                      file=sys.stderr)
            if failures >= 5:
                break
        if failures >= 5:
            break
    if failures == 0:
        shutil.rmtree(folder)
        print(f"{runs} runs, every window as the csv module reads and writes it")
        return 0
    print(f"{failures} of {runs} runs differ; files kept in {folder}", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
