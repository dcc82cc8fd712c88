#!/bin/sh
# Failures seen from outside: the usage text, a missing index, a damaged
# index (the whole records, then run-time error 100 as the exit code), and
# a database koramake cannot create (run-time error 3), and closed standard
# descriptors, which must never make a database file receive the output.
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
[ $? = 1 ] || fail "missing index exit code"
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

# A listing that cannot be written is a write error, also when the failure
# comes with the last block, written as the program ends.
if [ -w /dev/full ]; then
    "$bin/koradump" DB >/dev/full 2>err.txt
    code=$?
    [ "$code" = 101 ] || fail "listing onto a full disk exit code $code"
    [ "$(cat err.txt)" = "Runtime error 101: disk write error" ] || fail "full disk report: $(cat err.txt)"
fi

"$bin/koramake" no/such/folder/DB >out.txt 2>err.txt
code=$?
[ "$code" = 3 ] || fail "uncreatable database exit code $code"
[ "$(cat err.txt)" = "Runtime error 3: path not found" ] || fail "uncreatable database report: $(cat err.txt)"
# With standard output or error closed, the index file must not take the
# descriptor's number: the listing (written in large blocks) and the
# run-time report would then be written into the database itself.
i=0
while [ $i -lt 600 ]; do cat DB.NDX; i=$((i + 1)); done >MANY.NDX   # a listing far above one block
head -c 700 MANY.NDX >CUT.NDX                                      # two records and a partial one
cp MANY.NDX many.before
cp CUT.NDX cut.before
"$bin/koradump" MANY >&-
cmp -s MANY.NDX many.before || fail "the listing with standard output closed changed the index"
"$bin/koradump" CUT >/dev/null 2>&-
[ $? = 100 ] || fail "damaged index with standard error closed: exit code"
cmp -s CUT.NDX cut.before || fail "the run-time report with standard error closed changed the index"
cp DB.NDX db.before
"$bin/koramake" DB >&- 2>&-
[ $? = 0 ] || fail "koramake with standard output and error closed: exit code"
cmp -s DB.NDX db.before || fail "koramake with standard output and error closed built another index"
echo ok
