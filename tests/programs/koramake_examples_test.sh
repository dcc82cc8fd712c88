#!/bin/sh
# koramake compiles the sample topics with standard output redirected: the
# transcript holds no escape sequences, the database has one record per
# topic, the same sources with LF line ends are stored as they are with one
# warning per file on standard error whose command mends the file (so do
# those for CR CR LF and CR line ends), and koradump lists every record
# with CR LF line ends.
set -eu

bin="${KORA_BIN:?KORA_BIN names the build directory}"
src="${KORA_SRC:?KORA_SRC names the source directory}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

mkdir "$work/crlf" "$work/lf"
cp "$src"/examples/*.RAW "$work/crlf/"
count=$(ls "$work/crlf" | wc -l)
for f in "$work"/crlf/*.RAW; do
    tr -d '\r' <"$f" >"$work/lf/$(basename "$f")"
done

(cd "$work/crlf" && "$bin/koramake" SAMPLE >transcript.txt 2>warnings.txt) || fail "koramake exit code $?"
(cd "$work/lf" && "$bin/koramake" SAMPLE >transcript.txt 2>warnings.txt) || fail "koramake on LF files, exit code $?"

head -n 1 "$work/crlf/transcript.txt" | grep -qx "Processing $count RAW files." || fail "first transcript line"
if grep -q "$(printf '\033')" "$work/crlf/transcript.txt"; then fail "escape sequence in a redirected transcript"; fi
[ "$(grep -c '^--------------------------$' "$work/crlf/transcript.txt")" = "$count" ] || fail "one hyphen line per file"

size=$(wc -c <"$work/crlf/SAMPLE.NDX")
[ "$size" = $(( (count + 1) * 315 )) ] || fail "index of $size bytes for $count topics"
[ ! -s "$work/crlf/warnings.txt" ] || fail "warnings for CR LF sources: $(cat "$work/crlf/warnings.txt")"
# LF sources: their texts are stored without a CR added, and each file is
# named once on standard error and never in the transcript.
tr -d '\r' <"$work/crlf/SAMPLE.HLP" | cmp -s - "$work/lf/SAMPLE.HLP" || fail "LF texts were not stored as they are"
[ "$(grep -c ': LF line ends show as a staircase' "$work/lf/warnings.txt")" = "$count" ] ||
    fail "not one LF warning per file"
if grep -q 'staircase' "$work/lf/transcript.txt"; then fail "LF warning in the transcript"; fi
# The command each warning names mends its file, also when run twice (a
# user re-runs what did not seem to work): LF line ends, the CR CR LF that
# an older command run twice made, and CR line ends. The next compile is
# silent and stores the CR LF texts.
mkdir "$work/crcrlf" "$work/cr"
for f in "$work"/crlf/*.RAW; do
    sed 's/$/\r/' <"$f" >"$work/crcrlf/$(basename "$f")"
    tr -d '\n' <"$f" >"$work/cr/$(basename "$f")"
done
for kind in lf crcrlf cr; do
    (cd "$work/$kind" && "$bin/koramake" SAMPLE >transcript.txt 2>warnings.txt) || fail "koramake on $kind files"
    [ "$(grep -c ': .*CR LF: ' "$work/$kind/warnings.txt")" = "$count" ] || fail "not one $kind warning per file"
    commands=$(sed -n 's/^KORAMAKE: [^:]*: .*CR LF: //p' "$work/$kind/warnings.txt")
    (cd "$work/$kind" && printf '%s\n' "$commands" | sh && printf '%s\n' "$commands" | sh) ||
        fail "the mending commands for $kind files failed"
    (cd "$work/$kind" && "$bin/koramake" SAMPLE >transcript.txt 2>warnings.txt) || fail "koramake on mended $kind files"
    [ ! -s "$work/$kind/warnings.txt" ] || fail "warnings after mending $kind files: $(cat "$work/$kind/warnings.txt")"
    cmp -s "$work/crlf/SAMPLE.HLP" "$work/$kind/SAMPLE.HLP" || fail "the mended $kind texts differ from the CR LF ones"
    cmp -s "$work/crlf/SAMPLE.NDX" "$work/$kind/SAMPLE.NDX" || fail "the mended $kind index differs from the CR LF one"
done

(cd "$work/crlf" && "$bin/koradump" SAMPLE >dump.txt) || fail "koradump exit code $?"
[ "$(grep -c '^[0-9]*:' "$work/crlf/dump.txt")" = "$count" ] || fail "one record heading per topic"
[ "$(wc -l <"$work/crlf/dump.txt")" = $(( count * 6 )) ] || fail "six lines per record"
[ "$(tr -cd '\r' <"$work/crlf/dump.txt" | wc -c)" = $(( count * 6 )) ] || fail "every dump line ends in CR LF"
# The last record ends where the text file ends.
last_end=$(grep -a 'ENDS AT=' "$work/crlf/dump.txt" | tail -n 1 | sed 's/.*ENDS AT=\([0-9]*\).*/\1/')
[ "$last_end" = "$(wc -c <"$work/crlf/SAMPLE.HLP")" ] || fail "last ENDS AT=$last_end is not the text file's size"
echo "ok: $count topics"
