#!/bin/sh
# Failures seen from outside: the usage text, a missing index, a damaged
# index (the whole records, then run-time error 100 as the exit code), and
# a database koramake cannot create (run-time error 3).
set -u

bin="${KORA_BIN:?KORA_BIN names the build directory}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

"$bin/koradump" >out.txt 2>err.txt
[ $? = 0 ] || fail "usage exit code"
printf 'USAGE:  KORADUMP NDXfile\r\nDo not include the .NDX' | cmp -s - out.txt || fail "usage text"

"$bin/koradump" MISSING.NDX >out.txt 2>err.txt
[ $? = 0 ] || fail "missing index exit code"
printf 'MISSING.NDX.NDX file not found' | cmp -s - out.txt || fail "missing index text"

printf 'TITLE:\nOne\nTEXT:\nabc\n' >ONE.RAW
"$bin/koramake" DB >/dev/null || fail "koramake DB"
cat DB.NDX DB.NDX >TWO.NDX
head -c 100 /dev/zero >>TWO.NDX   # 3 records and a partial fourth
"$bin/koradump" TWO >out.txt 2>err.txt
code=$?
[ "$code" = 100 ] || fail "damaged index exit code $code"
[ "$(cat err.txt)" = "Runtime error 100: disk read error" ] || fail "damaged index report: $(cat err.txt)"
# Records 1 to 3 are whole (record 3 is the second copy's topic).
[ "$(grep -c '^[0-9]*:' out.txt)" = 3 ] || fail "the three whole records are listed"
grep -q '^3:One' out.txt || fail "record 3 listed"

"$bin/koramake" no/such/folder/DB >out.txt 2>err.txt
code=$?
[ "$code" = 3 ] || fail "uncreatable database exit code $code"
[ "$(cat err.txt)" = "Runtime error 3: path not found" ] || fail "uncreatable database report: $(cat err.txt)"
echo ok
