#!/bin/sh
# tools/install-deps while another apt holds the package lock: it says it
# waits, tries again and installs once the lock is free; with no time left
# to wait it fails with apt's message. apt-get, dpkg-query and id are
# stand-ins on PATH that record what they were asked.
set -u
src="${KORA_SRC:?KORA_SRC names the source directory}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}
mkdir "$work/bin"
cat > "$work/bin/dpkg-query" <<'TOOL'
#!/bin/sh
exit 1
TOOL
cat > "$work/bin/id" <<'TOOL'
#!/bin/sh
echo 0
TOOL
# Refuses with the lock message as often as $work/busy says, then succeeds.
cat > "$work/bin/apt-get" <<TOOL
#!/bin/sh
echo "\$*" >> "$work/calls"
busy=\$(cat "$work/busy")
if [ "\$busy" -gt 0 ]; then
    echo \$((busy - 1)) > "$work/busy"
    echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2
    exit 100
fi
TOOL
chmod +x "$work/bin/"*

echo 1 > "$work/busy"
PATH="$work/bin:$PATH" sh "$src/tools/install-deps" > "$work/out" 2>&1 || fail "did not wait for the lock: $(cat "$work/out")"
grep -q "waiting" "$work/out" || fail "no word of the wait: $(cat "$work/out")"
[ "$(grep -c '^update' "$work/calls")" = 2 ] || fail "update was not tried again: $(cat "$work/calls")"
grep -q '^install -y -qq .*libgtest-dev' "$work/calls" || fail "nothing was installed: $(cat "$work/calls")"

echo 5 > "$work/busy"
: > "$work/calls"
if KORA_APT_LOCK_WAIT=0 PATH="$work/bin:$PATH" sh "$src/tools/install-deps" > "$work/out" 2>&1; then
    fail "a lock held past the wait counted as success"
fi
grep -q "Could not get lock" "$work/out" || fail "apt's message is not shown: $(cat "$work/out")"
[ "$(wc -l < "$work/calls")" = 1 ] || fail "tried again with no time left: $(cat "$work/calls")"
echo "ok"
