#!/usr/bin/env python3
"""Checks what the user's documents say against what Rowpluck does.

    scripts/check-readme.py [--build DIR] [--texts-only] [FILE...]

1. The examples. Every command shown in the console blocks of README.md
   and README.ja.md runs, and its output must be the text shown, byte for
   byte: a CR the program writes and the README does not show is a
   mismatch. A console block is a fenced block marked `console`. A line
   beginning with "$ " is a command; the lines up to the next command or
   the end of the block are what it prints on standard output and standard
   error together, each line ended by LF. Each block runs in a fresh copy
   of examples/, with the build's Rowpluck first on PATH, nothing on
   standard input, and the locale C.UTF-8 (LC_ALL), so that Rowpluck writes
   its messages in UTF-8 as the README shows them, whatever the caller's
   locale.

2. The messages and exit codes. Each of the program's messages that a
   document quotes must be one the program prints, and an exit code the
   document gives it must be the one the program ends with. What the
   program does comes from running it: one case for each refusal and for
   the failure report. The texts the failure report shows in place of an
   error number are taken from the program's own table (runtime/failure.cpp
   and system/types.h), and a number that a document pairs with such a
   text must be the one that shows it. The documents: both READMEs, both
   manual pages (as groff formats them), the tarball's README and the
   zip's two read-me texts; FILE... adds others (the texts as shipped,
   which scripts/test-release.sh hands over), and --texts-only skips the
   examples.

The build is build/release unless --build names another.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
READMES = ("README.md", "README.ja.md")
DOCUMENTS = ("README.md", "README.ja.md", "doc/rowpluck.1", "doc/rowpluck.ja.1",
             "doc/README.linux", "doc/windows/README-ja.txt", "doc/windows/README.txt")


# ---------------------------------------------------------------- examples

def blocks(text):
    block, inside = [], False
    for line in text.split("\n"):
        if not inside and line.strip() == "```console":
            inside, block = True, []
        elif inside and line.strip() == "```":
            inside = False
            yield block
        elif inside:
            block.append(line)


def commands(block):
    cmd, out = None, []
    for line in block:
        if line.startswith("$ "):
            if cmd is not None:
                yield cmd, out
            cmd, out = line[2:], []
        else:
            out.append(line)
    if cmd is not None:
        yield cmd, out


def shown(data):
    """Bytes as a reader compares them: CR and other controls made visible."""
    text = data.decode("utf-8", "backslashreplace")
    return "".join(c if c == "\n" or c >= " " else "\\x%02x" % ord(c) for c in text)


def check_examples(bindir):
    env = dict(os.environ, PATH=bindir + os.pathsep + os.environ["PATH"], LC_ALL="C.UTF-8")
    status = 0
    for name in READMES:
        # newline="" keeps every byte of the file: a CR in the README is a CR.
        with open(os.path.join(ROOT, name), encoding="utf-8", newline="") as f:
            readme = f.read()
        ran = failed = 0
        for block in blocks(readme):
            work = tempfile.mkdtemp(prefix="rowpluck-readme.")
            shutil.copytree(os.path.join(ROOT, "examples"), work, dirs_exist_ok=True)
            for cmd, expected in commands(block):
                ran += 1
                got = subprocess.run(["bash", "-c", cmd], cwd=work, env=env,
                                     stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT).stdout
                want = "".join(line + "\n" for line in expected).encode("utf-8")
                if got != want:
                    failed += 1
                    print(f"MISMATCH in {name}: $ {cmd}\n--- shown:\n{shown(want)}--- got:\n{shown(got)}---")
            shutil.rmtree(work)
        print(f"{name} commands: {ran - failed} passed, {failed} failed")
        # A README whose blocks went unseen (a fence mistyped) checks nothing.
        if failed or ran == 0:
            status = 1
    return status


# ------------------------------------------------- what the program does

def program_texts(header):
    """Every fixed text of one layer of the program, by its name in the sources."""
    texts = {}
    with open(os.path.join(ROOT, header), encoding="utf-8") as f:
        for name, text in re.findall(r'ROWPLUCK_TEXT\((\w+), "((?:[^"\\]|\\.)*)"\)', f.read()):
            texts[name] = text.encode().decode("unicode_escape").encode("latin-1").decode("utf-8")
    return texts


def report_table(texts):
    """Error number -> the text the failure report shows in its place."""
    with open(os.path.join(ROOT, "system/types.h"), encoding="utf-8") as f:
        numbers = dict((k, int(v)) for k, v in re.findall(r"\b(k\w+) = (\d+),", f.read()))
    with open(os.path.join(ROOT, "runtime/failure.cpp"), encoding="utf-8") as f:
        pairs = re.findall(r"case err::(k\w+): return Line\(msg::(k\w+)\);", f.read())
    table = {numbers[error]: texts[message] for error, message in pairs}
    if len(table) < 5:
        sys.exit("check-readme.py: the failure report's table was not found in runtime/failure.cpp")
    return table


def run(exe, args, work, stdin=b""):
    env = {"PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8"}
    p = subprocess.run([exe] + args, cwd=work, env=env, input=stdin,
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return p.returncode, p.stdout.decode("utf-8", "replace"), p.stderr.decode("utf-8", "replace")


# The warning after the summary names a record by its number: any number
# there stands for the one a run printed.
RECORD_NUMBER = re.compile(r"\d+(?= 件目)")


def numbered(message):
    return RECORD_NUMBER.sub("N", message)


def program_facts(exe):
    """Message (without its last full stop) -> the exit code it ends with,
    for every message the program prints; found by running it."""
    work = tempfile.mkdtemp(prefix="rowpluck-facts.")
    try:
        with open(os.path.join(work, "in.txt"), "wb") as f:
            f.write(b"a,b\r\n")
        with open(os.path.join(work, "open.txt"), "wb") as f:
            f.write(b'a,b\r\n"c,d\r\n')  # a quote that never closes
        open(os.path.join(work, "empty.txt"), "wb").close()
        open(os.path.join(work, "old.csv"), "wb").close()
        cases = [  # arguments, standard input, where the message is
            (["in.txt", "/SL1", "/SI1", "/OL1", "/OI1", "/SL1", "out.csv"], b"", "stdout"),
            (["open.txt", "/QT1", "out.csv"], b"", "stdout"),
            (["missing.txt"], b"", "stdout"),
            (["empty.txt"], b"", "stdout"),
            (["in.txt", "old.csv"], b"n\n", "stdout"),
            (["in.txt", "no-such-dir/out.csv"], b"", "stdout"),
            (["/dev/stdin", "/SL1"], b"a,b\r\n", "stdout"),
            (["in.txt", "/dev/full"], b"y\n", "stderr"),
        ]
        facts = {}
        for args, stdin, where in cases:
            code, out, err = run(exe, args, work, stdin)
            said = (out if where == "stdout" else err).replace("\r", "").rstrip("\n").split("\n")
            message = said[-1] if where == "stdout" else said[1]
            facts[numbered(message.rstrip(".。"))] = code
        code, out, err = run(exe, [], work)
        if code != 0 or "Copyright" not in out:
            sys.exit(f"check-readme.py: the usage screen ends with {code}")
        return facts
    finally:
        shutil.rmtree(work)


# ------------------------------------------------- what the documents say

def document_text(path):
    if path.endswith(".1"):
        return subprocess.run(["groff", "-k", "-man", "-Tutf8", "-P-cbou", "-rLL=78n", path],
                              env=dict(os.environ, LC_ALL="C.UTF-8"), check=True,
                              stdout=subprocess.PIPE).stdout.decode("utf-8")
    with open(path, "rb") as f:
        data = f.read()
    return data.decode("utf-8-sig").replace("\r\n", "\n")


# A section that lists exit codes: there a number that begins an entry is
# an exit code.
EXIT_SECTION = re.compile(r"終了コード|終了ステータス|exit code|exit status", re.I)
CODE_PHRASE = re.compile(r"(?:終了コード|終了ステータス|exit code|exit status|exits with)\s*(\d+)", re.I)
ENTRY_CODE = re.compile(r"^\s*(?:\|\s*)?(\d+)(?:\s*\||\s{2,}|\s*$)")
QUOTED = re.compile(r"「([^「」]*)」|`([^`\n]*)`|“([^“”\n]*)”|\"([^\"\n]*)\"")
IO_ERROR = re.compile(r"^I/O エラー \((\d+)\)$")
# What reads as a message of the program: Japanese that ends a sentence.
LOOKS_LIKE_MESSAGE = re.compile(r"[ぁ-んァ-ヶ一-龠].*(?:ません|です|ください|ました)[。.]?$")


def headings_and_units(text):
    """The text cut into units (a paragraph, a list item, a table row, an
    entry), each with the heading it stands under."""
    heading, unit, units = "", [], []
    lines = text.split("\n")
    for i, line in enumerate(lines):
        nxt = lines[i + 1] if i + 1 < len(lines) else ""
        is_heading = (line.startswith("#") or line.startswith("■") or
                      (line and not line[0].isspace() and re.fullmatch(r"[-=]{3,}", nxt or "x") is not None) or
                      (line and not line[0].isspace() and nxt.startswith("       ") and
                       not line.startswith(("|", "-", "`", "$", "ROWPLUCK("))))
        starts_entry = (line.lstrip().startswith(("| ", "- ", "* ")) or re.match(r"^\s*\d+\.\s", line) or
                        ENTRY_CODE.match(line) is not None)
        if is_heading or not line.strip() or re.fullmatch(r"[-=]{3,}", line) or starts_entry:
            if unit:
                units.append((heading, unit))
            unit = []
        if is_heading:
            heading = line
        elif line.strip() and not re.fullmatch(r"[-=]{3,}", line):
            unit.append(line)
    if unit:
        units.append((heading, unit))
    return units


def check_document(name, text, facts, table, report_texts, never):
    problems = []
    reported = {t: n for n, t in table.items()}
    for t in never:
        # "ファイルが見つかりません。" is printed after the label 入力 only.
        if re.search("(?<!入力)" + re.escape(t), text):
            problems.append(f"{name}: \"{t}\": the program has this text but never prints it")
    section_code = None
    last_heading = None
    for heading, lines in headings_and_units(text):
        if heading != last_heading:
            section_code, last_heading = None, heading
        body = " ".join(line.strip() for line in lines)
        in_exit_section = EXIT_SECTION.search(heading) is not None
        codes = [(m.start(), int(m.group(1))) for m in CODE_PHRASE.finditer(body)]
        entry = ENTRY_CODE.match(lines[0])
        if in_exit_section and entry:
            section_code = int(entry.group(1))
            codes.append((0, section_code))
        for m in QUOTED.finditer(body):
            quoted = next(g for g in m.groups() if g is not None).strip()
            core = numbered(quoted.rstrip(".。"))
            io = IO_ERROR.match(core)
            if io:
                number = int(io.group(1))
                # On Linux an errno the program does not map is shown as a
                # number, whatever the table holds for it (EIO is 5).
                if number in table and not re.search(r"Linux|errno", body):
                    problems.append(f"{name}: \"{quoted}\": the program shows \"{table[number]}.\" for {number}, never the number")
                known_code = 1
            elif core in reported or core in report_texts:
                known_code = 1
                # A number that begins the entry is the error number shown as this text.
                lead = re.match(r"^\s*(?:\|\s*)?(\d+)\b", lines[0])
                if lead and not in_exit_section and core in reported and int(lead.group(1)) != reported[core]:
                    problems.append(f"{name}: \"{quoted}\" stands for error {reported[core]}, not {lead.group(1)}")
            elif core in facts:
                known_code = facts[core]
            elif core + "。" in never:
                continue  # reported above
            elif LOOKS_LIKE_MESSAGE.search(quoted) and ("。" in quoted or quoted.endswith(".")):
                if m.group(1) is not None and quoted.endswith("。"):
                    problems.append(f"{name}: 「{quoted}」: the program has no such message")
                continue
            else:
                continue
            given = None
            if codes:
                given = min(codes, key=lambda c: abs(c[0] - m.start()))[1]
            elif in_exit_section:
                given = section_code
            if given is not None and given != known_code:
                problems.append(f"{name}: \"{quoted}\" is given exit code {given}; the program ends with {known_code}")
    return problems


def check_texts(bindir, extra):
    exe = os.path.join(bindir, "Rowpluck")
    report_texts = program_texts("runtime/messages.h")
    table = report_table(report_texts)
    report_texts = {t for t in report_texts.values() if re.search(r"[ぁ-ん]", t)}
    facts = program_facts(exe)
    # A sentence of the guards that no run prints is one the program can
    # never print (a guard that cannot be reached).
    never = [t for t in program_texts("conkit/messages.h").values()
             if t.endswith("。") and t.rstrip("。") not in facts and
             not any(f.endswith(t.rstrip("。")) for f in facts)]
    missing = [m for m in ("パラメータが多すぎます", "出力ファイルを指定してください",
                           "入力ファイルが見つかりません", "I/O エラー (112)") if m not in facts]
    if missing:
        sys.exit(f"check-readme.py: the program's runs did not print {missing}: {facts}")
    status = 0
    for path in [os.path.join(ROOT, d) for d in DOCUMENTS] + list(extra):
        name = os.path.relpath(path, ROOT) if path.startswith(ROOT) else path
        text = document_text(path)
        problems = check_document(name, text, facts, table, report_texts, never)
        mentions = sum(1 for f in facts if f in text) + sum(1 for t in table.values() if t in text)
        for p in problems:
            print("WRONG " + p)
        if mentions == 0:
            print(f"WRONG {name}: quotes none of the program's messages (not read as a document?)")
            status = 1
        print(f"{name}: messages and exit codes: {len(problems)} wrong")
        status |= 1 if problems else 0
    return status


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    parser.add_argument("--texts-only", action="store_true")
    parser.add_argument("files", nargs="*")
    args = parser.parse_args()
    bindir = os.path.abspath(args.build)
    if not os.path.exists(os.path.join(bindir, "Rowpluck")):
        sys.exit(f"check-readme.py: no Rowpluck in {bindir}: build the release preset first")
    status = 0 if args.texts_only else check_examples(bindir)
    status |= check_texts(bindir, [os.path.abspath(f) for f in args.files])
    return status


if __name__ == "__main__":
    sys.exit(main())
