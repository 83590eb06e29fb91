#!/usr/bin/env bash
# The console screens of the Windows build: each run inside its own tmux
# session, where Wine's console draws into the terminal, and the screen read
# back as text (tmux capture-pane) compared with tests/console/<case>.txt.
# Every case runs in three consoles: a Western locale (ANSI 1252, console
# 437), a Japanese one (932) and the Japanese one switched to UTF-8 with
# `chcp 65001` inside `wine cmd`, where the screen begins with cmd's line
# about the new code page. A console shows characters whatever its code
# page, so all three screens read the same.
#
#
# Given POSIX_EXE, the POSIX build's terminal screens come first: a file
# name that holds a terminal title sequence and a colour (ESC ] 0;PWNED BEL
# ESC [31m) is shown on a tmux terminal, and the pane must keep its title,
# show no red, and read as tests/console/<case>.txt. EXE may be "-" to
# check the POSIX build alone (no Wine needed then).
#
# Usage: check-console-screens.sh EXE FAULTY_EXE LOCPATH [POSIX_EXE]
# Runs inside a Wine session (WINEPREFIX set, its server running); needs tmux.
set -euo pipefail
exe=$1 faulty=$2 locpath=$3 posix_exe=${4:-}
root=$(cd "$(dirname "$0")/.." && pwd)
expected_dir=$root/tests/console
work=$(mktemp -d /tmp/rowpluck-screens.XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
shown=0

# A Windows path of a host path (Wine maps the drive Z: onto the root).
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }

# An input name of more than 8,192 characters: its summary line is longer
# than one WriteConsoleW call takes. It stands as ${long_name} in the
# expected screens.
long_name="$(printf '.\\%.0s' $(seq 4197))in.txt"

# await_exit SOCKET INPUT: reads the pane until the command run there has
# printed its exit mark, typing INPUT and Enter once the program asks; the
# last screen read is left in `capture`.
await_exit() {
  local socket=$1 input=$2 asked=false
  capture=""
  for _ in $(seq 300); do
    sleep 0.1
    capture=$(tmux -S "$socket" capture-pane -p)
    if ! $asked && [ -n "$input" ] && grep -q '(Yes/No):' <<<"$capture"; then
      tmux -S "$socket" send-keys "$input" Enter
      asked=true
    fi
    # A line left open takes the mark at its end.
    grep -q '\[exit [0-9]*\]$' <<<"$capture" && break
  done
}

# A Windows name holds no C0 control, but DEL and U+009B (a terminal's CSI):
# the console is shown them as '?'.
controls=$'x\x7f\xc2\x9b31m.txt'

# screen NAME LOCALE CHCP INPUT FAULTS -- ARGS...: runs the program (or its
# test build, when FAULTS is set) in a fresh folder holding in.txt, é.txt,
# あ.txt, $controls and an existing データ.csv, types INPUT and Enter once
# it asks, and compares the screen with tests/console/NAME.txt. Set for one call,
# `width` is the terminal's width (110 columns otherwise), and `report_to`
# a file in that folder that standard error is redirected to: the file's
# bytes, the code page's as the program writes them, are compared with
# tests/console/NAME.stderr.txt, each of its lines ended by CR LF.
screen() {
  local name=$1 locale=$2 chcp=$3 input=$4 faults=$5
  shift 6
  local dir=$work/$name-$locale-$chcp
  mkdir -p "$dir"
  printf 'a,b\r\n' >"$dir/in.txt"
  printf 'a,b\r\n' >"$dir/é.txt"
  printf 'a,b\r\n' >"$dir/あ.txt"
  printf 'a,b\r\n' >"$dir/$controls"
  printf 'old' >"$dir/データ.csv"
  local program=$exe
  [ -z "$faults" ] || program=$faulty
  local args=""
  for a in "$@"; do args+=" $(printf '%q' "$a")"; done
  local run
  if [ "$chcp" = 65001 ]; then
    # cmd takes one command line; the names travel in it as UTF-16.
    run="wine cmd /c $(printf '%q' "chcp 65001 & $(winpath "$program")$args")"
  else
    run="wine $(printf '%q' "$program")$args"
  fi
  [ -z "${report_to:-}" ] || run+=" 2>$(printf '%q' "$report_to")"
  # Now and then Wine's cmd fails to start the program at all (it says
  # "ShellExecuteEx" failed, and nothing of the program is shown): such a
  # screen is shown once more, and said.
  local attempt capture
  for attempt in 1 2; do
    # A server of its own for each screen, its socket in the scratch folder.
    local socket=$work/tmux-$shown-$attempt
    # The command goes through a file: tmux takes no command as long as a
    # long name makes it.
    local script=$work/run-$shown-$attempt.sh
    printf '%s\n' "$run; echo \"[exit \$?]\"; sleep 600" >"$script"
    tmux -S "$socket" new-session -d -x "${width:-110}" -y 40 -c "$dir" \
      "env LOCPATH=$locpath LC_ALL=$locale.UTF-8 ROWPLUCK_FAULTS='$faults' bash --norc --noprofile $(printf '%q' "$script")"
    await_exit "$socket" "$input"
    tmux -S "$socket" kill-server 2>/dev/null || true
    grep -q 'ShellExecuteEx' <<<"$capture" && [ "$attempt" = 1 ] || break
    echo "screen $name ($locale${chcp:+, chcp $chcp}): shown again, Wine's cmd did not start the program"
  done
  shown=$((shown + 1))
  # The report's location is an address in the build: blanked. Trailing
  # blank lines of the pane go.
  capture=$(sed -E 's/ の [0-9A-F]{8} で/ の 00000000 で/' <<<"$capture" |
    sed -e :a -e '/^\n*$/{$d;N;ba' -e '}')
  local want
  want=$(cat "$expected_dir/$name.txt")
  want=${want//'${long_name}'/$long_name}
  if [ "$chcp" = 65001 ]; then want="現在のコード ページ: 65001"$'\n'"$want"; fi
  local label="$name ($locale${chcp:+, chcp $chcp})"
  if [ "$capture" = "$want" ]; then
    echo "screen $label: as expected"
  else
    echo "screen $label: differs" >&2
    diff <(printf '%s\n' "$want") <(printf '%s\n' "$capture") >&2 || true
    failures=$((failures + 1))
  fi
  if [ -n "${report_to:-}" ]; then
    # Shift-JIS in every console: read as such, location blanked.
    iconv -f CP932 -t UTF-8 <"$dir/$report_to" 2>&1 |
      sed -E 's/ の [0-9A-F]{8} で/ の 00000000 で/' >"$dir.report" || true
    sed 's/$/\r/' "$expected_dir/$name.stderr.txt" >"$dir.expected-report"
    if cmp -s "$dir.expected-report" "$dir.report"; then
      echo "report file $label: as expected"
    else
      echo "report file $label: differs" >&2
      diff <(od -An -c "$dir.expected-report") <(od -An -c "$dir.report") >&2 || true
      failures=$((failures + 1))
    fi
  fi
  if [ -n "${ROWPLUCK_SHOW_SCREENS:-}" ]; then
    printf -- '--- %s\n%s\n' "$label" "$capture"
  fi
}

# The name a download or an archive can give: shown raw, it would retitle
# the terminal and turn all later text red.
hostile=$'x\e]0;PWNED\a\e[31m.csv'

# terminal_screen NAME LOCALE INPUT -- ARGS...: runs the POSIX build in a
# fresh folder holding in.txt and a file of the hostile name, types INPUT
# and Enter once it asks, and checks the terminal: the pane's title is the
# one it had before the run, no text is red, and, where tests/console
# holds NAME.txt, the screen reads as it says (in a UTF-8 locale; a
# Shift-JIS one shows its texts as the terminal decodes them, so there the
# name's visible form is looked for instead).
terminal_screen() {
  local name=$1 locale=$2 input=$3
  shift 4
  local dir=$work/$name-$locale
  mkdir -p "$dir"
  printf 'a,b\r\n' >"$dir/in.txt"
  printf 'a,b\r\n' >"$dir/$hostile"
  local args=""
  for a in "$@"; do args+=" $(printf '%q' "$a")"; done
  local socket=$work/tmux-posix-$shown script=$work/run-posix-$shown.sh
  # The run waits for a first Enter, so that the title is read before it.
  printf '%s\n' "read -r _; clear; $(printf '%q' "$posix_exe")$args; echo \"[exit \$?]\"; sleep 600" >"$script"
  tmux -S "$socket" new-session -d -x 110 -y 40 -c "$dir" \
    "env -u LANG -u LC_CTYPE LC_ALL=$locale bash --norc --noprofile $(printf '%q' "$script")"
  sleep 0.2
  local title_before title_after capture coloured
  title_before=$(tmux -S "$socket" display -p '#{pane_title}')
  tmux -S "$socket" send-keys Enter
  await_exit "$socket" "$input"
  coloured=$(tmux -S "$socket" capture-pane -p -e)
  title_after=$(tmux -S "$socket" display -p '#{pane_title}')
  tmux -S "$socket" kill-server 2>/dev/null || true
  shown=$((shown + 1))
  capture=$(sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' <<<"$capture")
  local label="$name ($locale, POSIX build)" ok=true
  if [ "$title_after" != "$title_before" ]; then
    echo "screen $label: the pane's title changed from '$title_before' to '$title_after'" >&2
    ok=false
  fi
  # Red foreground, alone or among other attributes, as capture-pane -e
  # writes the attributes it shows.
  if grep -qP '\e\[([0-9]*;)*31(;[0-9]*)*m' <<<"$coloured"; then
    echo "screen $label: text is shown red" >&2
    ok=false
  fi
  if [ -f "$expected_dir/$name.txt" ] && [[ $locale == *UTF-8 ]]; then
    if [ "$capture" != "$(cat "$expected_dir/$name.txt")" ]; then
      echo "screen $label: differs" >&2
      diff <(cat "$expected_dir/$name.txt") <(printf '%s\n' "$capture") >&2 || true
      ok=false
    fi
  elif ! grep -qF 'x?]0;PWNED??[31m.csv' <<<"$capture"; then
    echo "screen $label: the name is not shown as x?]0;PWNED??[31m.csv" >&2
    ok=false
  fi
  if $ok; then
    echo "screen $label: as expected"
  else
    printf '%s\n' "$coloured" | cat -v >&2
    failures=$((failures + 1))
  fi
  if [ -n "${ROWPLUCK_SHOW_SCREENS:-}" ]; then
    printf -- '--- %s (title before: %s, after: %s)\n%s\n' "$label" "$title_before" "$title_after" "$coloured"
  fi
}

if [ -n "$posix_exe" ]; then
  for locale in C.UTF-8 ja_JP.SJIS; do
    terminal_screen terminal-name-input "$locale" "" -- "$hostile"
    terminal_screen terminal-name-question "$locale" y -- in.txt "$hostile"
  done
fi

for console in en_US: ja_JP: ja_JP:65001; do
  [ "$exe" != - ] || break
  locale=${console%%:*} chcp=${console#*:}
  screen usage "$locale" "$chcp" "" "" --
  screen summary-accented "$locale" "$chcp" "" "" -- é.txt
  screen summary-hiragana "$locale" "$chcp" "" "" -- あ.txt
  # Not after chcp: the name would travel inside cmd's one command line,
  # which this script cannot spell with its control characters.
  if [ -z "$chcp" ]; then
    screen summary-controls "$locale" "" "" "" -- "$controls"
  fi
  screen question-refused "$locale" "$chcp" n "" -- あ.txt /OL1 データ.csv
  screen guard-missing "$locale" "$chcp" "" "" -- missing.txt
  screen failure-report "$locale" "$chcp" "" "write:1=112" -- é.txt new.csv
  # The console takes the first 7 characters of the usage screen's second
  # line and then fails: they stay shown, and the report follows them.
  screen console-cut-short "$locale" "$chcp" "" "console:2=29/7" --
  # The same cut with standard error redirected to a file: the line left
  # open is on the console, not in the file, so the report there begins
  # with its first word, not with a line end.
  report_to=report.txt screen report-redirected "$locale" "$chcp" "" "console:2=29/7" --
  # A summary line longer than one console call takes is shown whole,
  # each call going on where the one before stopped; the terminal is wide
  # enough to show it on one row. Not after chcp: cmd takes no command
  # line this long (Wine's crashes).
  if [ -z "$chcp" ]; then
    width=9000 screen summary-long-name "$locale" "" "" "" -- "$long_name" out.csv
  fi
done

if [ "$failures" -ne 0 ]; then
  echo "check-console-screens.sh: $failures screens or report files differ" >&2
  exit 1
fi
echo "console screens: all $shown as expected"
