#!/bin/sh
# `cmake --install` of the build: the four programs stripped and running,
# their manual pages, korafind's bash completion, the sample topics, and the
# copyright and changelog where a Debian system keeps them.
set -u
bin="${KORA_BIN:?KORA_BIN names the build directory}"
command -v readelf >/dev/null 2>&1 || { echo "readelf is not installed; skipping"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

cmake --install "$bin" --prefix "$work/usr" >"$work/log" 2>&1 || fail "cmake --install: $(cat "$work/log")"
for program in koramake koralook koradump korafind; do
    [ -x "$work/usr/bin/$program" ] || fail "$program is not installed"
    if readelf -S "$work/usr/bin/$program" | grep -q '\.symtab\|\.debug_'; then
        fail "$program is installed with its symbols"
    fi
    "$work/usr/bin/$program" --version >/dev/null || fail "the installed $program does not run"
    gzip -t "$work/usr/share/man/man1/$program.1.gz" || fail "no manual page for $program"
done
grep -q '^complete -F _korafind korafind$' "$work/usr/share/bash-completion/completions/korafind" ||
    fail "no bash completion for korafind"
doc="$work/usr/share/doc/kora"
grep -q '^Copyright: ' "$doc/copyright" || fail "no copyright file"
gzip -dc "$doc/changelog.gz" | head -n 1 | grep -q '^kora (' || fail "no changelog.gz"
[ -f "$doc/examples/KEYS.RAW" ] || fail "no sample topics"
echo "ok"
