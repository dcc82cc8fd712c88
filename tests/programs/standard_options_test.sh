#!/bin/sh
# -h/--help and -V/--version of the programs: answered on standard output
# with exit status 0. Any other argument that begins with '-' is an unknown
# option: exit status 2, one line naming it, and nothing created; a database
# of such a name is reached as ./-NAME.
set -u
bin="${KORA_BIN:?KORA_BIN names the build directory}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/db" && cd "$work/db" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() {  # description, then the command's output and status
    if [ "$2" != 0 ]; then fail "$1 (status $2)"; fi
}
expect_in() {  # description, text, output
    case "$3" in *"$2"*) ;; *) fail "$1: no \"$2\" in: $3" ;; esac
}
printf 'APPLICATION:\nTOOL\nKEYWORDS:\nKEY\nTITLE:\nT\nADDED:\n010124\nTEXT:\nline\r\n' >ONE.RAW
before=$(ls)

for program in koramake koralook koradump korafind; do
    out=$("$bin/$program" --version </dev/null 2>&1); check "$program --version" $?
    expect_in "$program --version" "$program (KORA) " "$out"
    short=$("$bin/$program" -V </dev/null 2>&1); check "$program -V" $?
    [ "$short" = "$out" ] || fail "$program -V differs from --version: $short"
    out=$("$bin/$program" --help </dev/null 2>&1); check "$program --help" $?
    expect_in "$program --help" "sage" "$out"
    short=$("$bin/$program" -h </dev/null 2>&1); check "$program -h" $?
    [ "$short" = "$out" ] || fail "$program -h differs from --help"
    # An unknown option, alone, after a name, or before one.
    for args in "-q" "DB -q" "--quiet DB" "-"; do
        # shellcheck disable=SC2086
        "$bin/$program" $args </dev/null >../out.txt 2>../err.txt
        status=$?
        [ $status = 2 ] || fail "$program $args: status $status"
        option=${args#DB }
        option=${option% DB}
        expect_in "$program $args" "'$option'" "$(cat ../err.txt)"
        expect_in "$program $args" "./$option" "$(cat ../err.txt)"
        [ "$(wc -l <../err.txt)" = 1 ] || fail "$program $args: not one line: $(cat ../err.txt)"
        [ "$(ls)" = "$before" ] || fail "$program $args created files: $(ls | tr '\n' ' ')"
    done
done

# Help and version text that cannot be written is no success (koramake's
# help is its usage page, a transcript, which is dropped when unread).
if [ -w /dev/full ]; then
    for program in koramake koralook koradump korafind; do
        for option in -V -h; do
            [ "$program $option" = "koramake -h" ] && continue
            "$bin/$program" $option </dev/null >/dev/full 2>../err.txt
            status=$?
            [ $status = 2 ] || fail "$program $option > /dev/full: status $status"
            [ "$(wc -l <../err.txt)" = 1 ] || fail "$program $option > /dev/full: not one line: $(cat ../err.txt)"
        done
    done
fi

# koramake's help is its usage page, the page it shows without a parameter;
# its / switches stay.
help=$("$bin/koramake" -h </dev/null)
plain=$("$bin/koramake" </dev/null)
[ "$help" = "$plain" ] || fail "koramake -h differs from its usage page"
expect_in "koramake /r" ".NDX file contains" "$("$bin/koramake" DB /r </dev/null)"
[ "$(ls)" = "$before" ] || fail "koramake DB /r created files: $(ls | tr '\n' ' ')"

# A database whose name begins with '-', written as ./-NAME.
"$bin/koramake" ./-x >/dev/null 2>&1 || fail "koramake ./-x"
[ -f ./-x.NDX ] || fail "koramake ./-x made no -x.NDX"
expect_in "koradump ./-x" "1:T" "$("$bin/koradump" ./-x)"
expect_in "korafind ./-x" "T" "$("$bin/korafind" ./-x)"

[ $failures = 0 ] && echo PASS
exit $failures
