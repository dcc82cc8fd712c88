#!/bin/sh
# koralook inside GNU screen (itself in tmux): a lone Esc leaves the form at
# once and the next key is a key of its own, not an Alt key with the Esc.
set -u
session=viewer_gnu_screen
needs="koralook koramake"
. "$(dirname "$0")/tmux_support.sh"
if ! command -v screen >/dev/null 2>&1; then
    echo "GNU screen is not installed; skipping"
    exit 77
fi

cp "$src"/examples/*.RAW "$work"/
(cd "$work" && "$bin/koramake" SAMPLE >/dev/null) || { echo "FAIL: koramake SAMPLE"; exit 1; }
mkdir -m 700 "$work/screens"

start_session "cd '$work' && env -u TMUX SCREENDIR='$work/screens' screen -q '$bin/koralook' SAMPLE; sleep 30"
wait_for "DATABASE CONTAINS" || fail "no banner"
keys x
wait_for "DATABASE FILE TO SEARCH" || fail "a key did not lead from the banner to the form"
keys koralook Down Down form
wait_for "KEYWORDS    FORM" || fail "the query was not typed"
keys Escape
wait_for "Titles selected : 4" || fail "Esc did not leave the form"
keys Down Enter
wait_for "DATABASE FILE TO SEARCH   the database name" || fail "the list did not take Down and Enter"
echo "PASS"
