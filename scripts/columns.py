#!/usr/bin/env python3
"""Prints each line of standard input that a terminal shows wider than
COLUMNS columns (a wide East Asian character takes two), named by LABEL:

    scripts/columns.py COLUMNS LABEL < text
"""
import sys
import unicodedata


def width(line):
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in line)


def main():
    limit, label = int(sys.argv[1]), sys.argv[2]
    for number, line in enumerate(sys.stdin.read().split("\n"), 1):
        if width(line) > limit:
            print(f"{label}:{number}: {width(line)} columns: {line}")


if __name__ == "__main__":
    main()
