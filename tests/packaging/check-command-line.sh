#!/usr/bin/env bash
# check-command-line.sh ORLANTA SOURCE: the program's own command line as a
# user meets it in a terminal (help, version, errors, no display).
set -uo pipefail
orlanta=$1
src=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
out=$("$orlanta" --help 2>/dev/null); rc=$?
[ $rc -eq 0 ] || fail "--help exited $rc"
for word in "[FILE]" --render --print --version; do
  grep -qF -- "$word" <<<"$out" || fail "--help does not mention $word"
done
[ "$("$orlanta" --version 2>/dev/null)" = "orlanta 6.12" ] || fail "--version"
# Qt's own options stand beside the program's.
[ "$("$orlanta" -style Fusion --version 2>/dev/null)" = "orlanta 6.12" ] || fail "-style beside --version"
# Without a display the window cannot open: a message that names --render, not an abort.
err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$orlanta" "$src/samples/index.htm" 2>&1 >/dev/null); rc=$?
[ $rc -eq 1 ] || fail "without a display the program exited $rc"
grep -q -- "--render" <<<"$err" || fail "without a display the message does not name --render: $err"
# A display that is named but does not answer: the same message, not Qt's abort.
err=$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:59713 "$orlanta" "$src/samples/index.htm" 2>&1 >/dev/null); rc=$?
[ $rc -eq 1 ] || fail "with an unreachable display the program exited $rc"
grep -q -- "--render" <<<"$err" || fail "with an unreachable display the message does not name --render: $err"
# A wrong option is an error with a hint (the window is never opened).
err=$(QT_QPA_PLATFORM=offscreen "$orlanta" --no-such-option 2>&1); rc=$?
[ $rc -eq 2 ] || fail "an unknown option exited $rc"
grep -q "orlanta --help" <<<"$err" || fail "an unknown option gave: $err"
err=$(QT_QPA_PLATFORM=offscreen "$orlanta" a.htm b.htm 2>&1); rc=$?
[ $rc -eq 2 ] || fail "two files exited $rc"
echo "command line: all checks passed"
