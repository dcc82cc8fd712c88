#!/bin/bash
# Names and arguments that hold escape sequences reach standard error (and
# koradump's message) with their control bytes written out, never raw: a
# .RAW file name that would retitle the terminal and clear it, an option
# that would switch the colour, a database name with C1 and invalid bytes.
# The test runs under sh; it needs bash for $'...'.
[ -n "${BASH_VERSION:-}" ] || exec bash "$0" "$@"
set -u
bin="${KORA_BIN:?KORA_BIN names the build directory}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# The file holds no control byte but the line ends.
clean() { [ "$(tr -d '\n' <"$1" | LC_ALL=C tr -d '\040-\176\200-\377' | wc -c)" = 0 ] && ! LC_ALL=C grep -q $'\xc2[\x80-\x9f]' "$1"; }

name=$'\e]2;X\a\e[2J.RAW'
printf 'APPLICATION:\nTOOL\nKEYWORDS:\nKEY\nTITLE:\nT\nADDED:\n010124\nTEXT:\nline\n' >"$name"
"$bin/koramake" DB >out.txt 2>err.txt || fail "koramake DB: status $?"
clean err.txt || fail "koramake's warnings hold control bytes: $(od -c err.txt | head -5)"
clean out.txt || fail "koramake's transcript holds control bytes: $(od -c out.txt | head -5)"
grep -qF '\e]2;X\x07\e[2J.RAW closed' out.txt || fail "the transcript does not name the file: $(cat out.txt)"
grep -qF '\e]2;X\x07\e[2J.RAW' err.txt || fail "koramake's warning does not name the file: $(cat err.txt)"
# The mending command names the file in $'...' form, so it can be run as shown.
command=$(grep -o "sed -i .*" err.txt | head -1)
[ -n "$command" ] || fail "no sed command in: $(cat err.txt)"
eval "$command" && [ "$(head -c 13 "$name" | od -An -c | tr -s ' ')" = " A P P L I C A T I O N : \r" ] ||
    fail "the command shown did not mend the file: $command"

for args in "DB $'--\e[31m'" "$'\xc2\x9bNO'" "$'\e[2JNO'"; do
    eval "\"$bin/korafind\" $args" >out.txt 2>err.txt
    status=$?
    [ $status = 2 ] || fail "korafind $args: status $status"
    [ -s err.txt ] && clean err.txt || fail "korafind $args: raw control bytes: $(od -c err.txt | head -3)"
done

"$bin/koradump" $'\e[2J\xc2\x9bX' >out.txt 2>err.txt
[ $? = 1 ] || fail "koradump of a missing index"
clean out.txt || fail "koradump's message holds control bytes: $(od -c out.txt | head -3)"
grep -qF '\e[2J\xc2\x9bX.NDX file not found' out.txt || fail "koradump's message: $(cat out.txt)"

[ $failures = 0 ] && echo PASS
exit $failures
