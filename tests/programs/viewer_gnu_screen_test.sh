#!/bin/sh
# koralook inside GNU screen (itself in tmux): a lone Esc leaves the form at
# once and the next key is a key of its own, not an Alt key with the Esc;
# screen has no alternate screen by default, so at the end the viewer's
# screen is cleared, not left under what the shell writes next.
set -u
# Looked for before the helpers are sourced, so that none of their names can
# stand in for the program.
if ! command -v screen >/dev/null 2>&1; then
    echo "GNU screen is not installed; skipping"
    exit 77
fi
session=viewer_gnu_screen
needs="koralook koramake"
. "$(dirname "$0")/tmux_support.sh"

cp "$src"/examples/*.RAW "$work"/
(cd "$work" && "$bin/koramake" SAMPLE >/dev/null) || { echo "FAIL: koramake SAMPLE"; exit 1; }
mkdir -m 700 "$work/screens"
# screen must not outlive the test: no detaching when tmux goes, and an
# explicit quit before the scratch folder (its socket's home) is removed.
printf 'autodetach off\n' > "$work/screenrc"
# A screen that no longer answers its socket is ended by the ids this test
# started: the front end's (its shell writes its own id, then becomes it)
# and the session's, which names the socket (ID.kora). An id is only ended
# while it still runs this test's screen, not a process that took it over.
end_screen() {
    SCREENDIR="$work/screens" command screen -S kora -X quit >/dev/null 2>&1
    for id in $(cat "$work/screen.pid" 2>/dev/null) $(ls "$work/screens" 2>/dev/null | sed -n 's/^\([0-9]*\)\.kora$/\1/p'); do
        if tr '\0' ' ' < "/proc/$id/cmdline" 2>/dev/null | grep -q -- "-c $work/screenrc"; then
            kill "$id" 2>/dev/null
        fi
    done
    cleanup
}
trap end_screen EXIT

printf '%s\n' "'$bin/koralook' SAMPLE" 'echo; echo AFTER-EXIT' 'sleep 30' > "$work/run.sh"
start_session "cd '$work' && echo \$\$ > screen.pid && exec env -u TMUX SCREENDIR='$work/screens' screen -c '$work/screenrc' -S kora -q sh run.sh"
wait_for "DATABASE CONTAINS" || fail "no banner"
keys x
wait_for "DATABASE FILE TO SEARCH" || fail "a key did not lead from the banner to the form"
keys koralook Down Down form
wait_for "KEYWORDS    FORM" || fail "the query was not typed"
keys Escape
wait_for "Titles selected : 4" || fail "Esc did not leave the form"
keys Down Enter
wait_for "DATABASE FILE TO SEARCH   the database name" || fail "the list did not take Down and Enter"
keys x
wait_for "Keys of the viewer" || fail "the list did not come back"
keys Escape
wait_for "Quit to DOS?" || fail "no quit question"
keys Right Enter
wait_for "AFTER-EXIT" || fail "YES did not end the viewer"
wait_for ! "Quit to DOS?" || fail "the viewer's screen is left under the shell's output"
echo "PASS"
