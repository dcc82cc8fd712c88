#!/bin/sh
# A whole koralook session in a real terminal (tmux, 80 x 25) on the sample
# database compiled by koramake: banner, a query typed into the form, the
# list of titles, a topic, the quit question answered NO, a changed query,
# YES, and the shell's terminal given back with its settings unchanged.
set -u
session=viewer_session
needs="koralook koramake"
. "$(dirname "$0")/tmux_support.sh"

cp "$src"/examples/*.RAW "$work"/
(cd "$work" && "$bin/koramake" SAMPLE >/dev/null) || { echo "FAIL: koramake SAMPLE"; exit 1; }
topics=$(ls "$work"/*.RAW | wc -l)

start_session "cd '$work' && stty -g >before.stty && printf 'READY-BEFORE\n' && '$bin/koralook' SAMPLE; echo \"EXIT=\$?\"; stty -g >after.stty; sleep 30"

wait_for "DATABASE CONTAINS $topics ITEMS" || fail "no banner with $topics items"
keys x
wait_for "DATABASE FILE TO SEARCH" || fail "a key did not lead from the banner to the form"
[ "$(cursor)" = "21,5" ] || fail "the cursor is at $(cursor), not in the first application field"

# Lower case becomes capitals; Down moves to the next field.
keys koralook Down Down form
wait_for "KEYWORDS    FORM" || fail "the keyword was not shown in capitals"
row 6 | grep -q "APPLICATION KORALOOK" || fail "the application was not shown in capitals"
keys Escape
wait_for "Titles selected : 4" || fail "no count of the four topics found"
wait_for "The fields of the query" || fail "no list of titles"

# Enter on the second title shows its topic; a key brings the list back.
keys Down Enter
wait_for "DATABASE FILE TO SEARCH   the database name" || fail "the topic's text is not shown"
row 2 | grep -q "The fields of the query form" || fail "the topic window has no title"
keys x
wait_for ! "the database name; change it" || fail "a key did not close the topic"
wait_for "Keys of the viewer" || fail "the list did not come back"
keys Escape
wait_for "Quit to DOS?" || fail "no quit question after the list"
wait_for "NO   YES" || fail "no choices under the question"

# NO: the form again, with the entries of the query.
keys Enter
wait_for "DATABASE FILE TO SEARCH" || fail "NO did not bring the form back"
row 6 | grep -q "APPLICATION KORALOOK" || fail "the form lost the application"
wait_for "KEYWORDS    FORM" || fail "the form lost the keyword"
wait_for ! "DATABASE CONTAINS" || fail "the banner came again"

# The first key typed replaces the field; one topic opens at once.
keys koradump
wait_for "APPLICATION KORADUMP" || fail "typing did not replace the application"
keys Escape
wait_for "Titles selected : 1" || fail "the changed query did not find one topic"
wait_for "The .NDX and .HLP files" || fail "the one topic was not shown"
keys x
wait_for "Quit to DOS?" || fail "no quit question after the topic"
keys Right Enter
wait_for "EXIT=0" || fail "YES did not end the program with exit code 0"
wait_for "READY-BEFORE" || fail "the shell's screen did not come back"
wait_for ! "Quit to DOS?" || fail "the viewer's screen is still shown"
i=0
while [ ! -s "$work/after.stty" ] && [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); done
cmp -s "$work/before.stty" "$work/after.stty" || fail "terminal settings differ: $(cat "$work/before.stty") / $(cat "$work/after.stty")"
echo "PASS"
