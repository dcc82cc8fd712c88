#!/bin/sh
# koralook in a real terminal (tmux): the banner shows the database's topic
# count, a key ends it and the query form follows, Esc on the empty form
# ends the program, and the terminal is given back as it was.
set -u

if ! command -v tmux >/dev/null 2>&1; then
    echo "tmux is not installed; skipping"
    exit 77
fi
viewer="${KORA_BIN:?KORA_BIN names the build directory}/koralook"
if [ ! -x "$viewer" ]; then
    echo "koralook is not built; skipping"
    exit 77
fi

work=$(mktemp -d)
socket="$work/tmux.sock"
session=viewer_startup
cleanup() {
    tmux -S "$socket" kill-server >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT

# A database of four topics: five 315-byte index records (the first one is
# not a topic) and a text file.
head -c 1575 /dev/zero >"$work/SAMPLE.NDX"
printf 'Some topic text.\r\n' >"$work/SAMPLE.HLP"

fail() {
    echo "FAIL: $1"
    echo "--- screen:"
    tmux -S "$socket" capture-pane -p -t "$session" 2>/dev/null
    exit 1
}

# Waits up to 10 s for the pane to contain (or, with "!", not contain) text.
wait_for() {
    want=yes
    if [ "$1" = "!" ]; then want=no; shift; fi
    i=0
    while [ $i -lt 100 ]; do
        if tmux -S "$socket" capture-pane -p -t "$session" | grep -q -- "$1"; then
            [ $want = yes ] && return 0
        else
            [ $want = no ] && return 0
        fi
        sleep 0.1
        i=$((i + 1))
    done
    return 1
}

tmux -S "$socket" -f /dev/null new-session -d -s "$session" -x 80 -y 25 \
    "cd '$work' && printf 'READY-BEFORE\n' && '$viewer' SAMPLE; echo \"EXIT=\$?\"; stty -a | tr -s ' ;\n' '\n\n\n' | grep -x -- '-\{0,1\}icanon' ; stty -a | tr -s ' ;\n' '\n\n\n' | grep -x -- '-\{0,1\}echo'; sleep 30" \
    || fail "tmux did not start"

wait_for "DATABASE CONTAINS 4 ITEMS" || fail "no banner with 4 items"
wait_for "ZELMORA" || fail "no banner title"
tmux -S "$socket" send-keys -t "$session" x
wait_for "DATABASE FILE TO SEARCH" || fail "a key did not lead from the banner to the form"
tmux -S "$socket" send-keys -t "$session" Escape
wait_for "EXIT=0" || fail "Esc on the empty form did not end the program with exit code 0"
wait_for ! "DATABASE CONTAINS" || fail "the banner is still shown after the end"
wait_for "READY-BEFORE" || fail "the shell's screen did not come back"
screen=$(tmux -S "$socket" capture-pane -p -t "$session")
echo "$screen" | grep -qx "icanon" || fail "canonical input was not restored"
echo "$screen" | grep -qx "echo" || fail "echo was not restored"
echo "PASS"
