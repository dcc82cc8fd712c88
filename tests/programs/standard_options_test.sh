#!/bin/sh
# --help and --version of the programs: answered on standard output with
# exit status 0; the three older programs take them only as the one argument.
set -u
bin="${KORA_BIN:?KORA_BIN names the build directory}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
check() {  # description, then the command's output and status
    if [ "$2" != 0 ]; then echo "FAIL: $1 (status $2)"; failures=$((failures + 1)); fi
}
expect_in() {  # description, text, output
    case "$3" in *"$2"*) ;; *) echo "FAIL: $1: no \"$2\" in: $3"; failures=$((failures + 1)) ;; esac
}

for program in koramake koralook koradump korafind; do
    out=$("$bin/$program" --version </dev/null 2>&1); check "$program --version" $?
    expect_in "$program --version" "$program (KORA) " "$out"
    out=$("$bin/$program" --help </dev/null 2>&1); check "$program --help" $?
    expect_in "$program --help" "sage" "$out"
done

# koramake --help is its usage page, the page it shows without a parameter.
help=$("$bin/koramake" --help </dev/null)
plain=$("$bin/koramake" </dev/null)
[ "$help" = "$plain" ] || { echo "FAIL: koramake --help differs from its usage page"; failures=$((failures + 1)); }

# With another argument beside it, --help is only a database name.
out=$("$bin/koradump" --help extra </dev/null)
expect_in "koradump --help extra" "--help.NDX file not found" "$out"

[ $failures = 0 ] && echo PASS
exit $failures
