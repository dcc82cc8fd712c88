#!/bin/sh
# koralook in terminals shorter than its 25 rows (tmux). At 80 x 24, a run
# through the sample database shows every screen whole and never the size
# notice: the banner, the query form with its first field and its prompt
# line (F2's function-key row when asked), the title list under its count,
# the topic window's frame, the quit question. At 80 x 20 the banner and the
# quit question are whole too. Drawn in ASCII, so that what tmux shows does
# not depend on the locale.
set -u
session=viewer_short
needs="koralook koramake"
. "$(dirname "$0")/tmux_support.sh"

cp "$src"/examples/*.RAW "$work"/
(cd "$work" && "$bin/koramake" SAMPLE >/dev/null) || { echo "FAIL: koramake SAMPLE"; exit 1; }

# Row n holds text (fixed strings).
row_has() { row "$1" | grep -qF -- "$2" || fail "row $1 does not hold '$2'"; }
# A box edge: a corner, a run of lines, a corner.
edge='+-----'
no_notice() { pane | grep -q "enlarge" && fail "the size notice is shown ($1)"; return 0; }

# The viewer starts once everything it writes to the pane is recorded.
run_viewer() {
    cols=$1 rows=$2
    rm -f "$work/go" "$work/bytes"
    start_session "cd '$work' && while [ ! -e go ]; do sleep 0.05; done; KORA_ASCII=1 '$bin/koralook' SAMPLE; echo EXIT=\$?; sleep 30" "$cols" "$rows"
    [ "$(tmux -S "$socket" display -p -t "$session" '#{pane_width}x#{pane_height}')" = "${cols}x${rows}" ] \
        || fail "the pane is not ${cols}x${rows}"
    tmux -S "$socket" pipe-pane -t "$session" "cat >> '$work/bytes'" || fail "tmux does not record the pane"
    touch "$work/go"
    wait_for "DATABASE CONTAINS" || fail "no banner at ${cols}x${rows}"
}

end_viewer() {
    keys Right Enter
    wait_for "EXIT=0" || fail "YES did not end the viewer"
    tmux -S "$socket" kill-session -t "$session"
}

# ---- 80 x 24 ----------------------------------------------------------------
run_viewer 80 24
row_has 10 "$edge"
row_has 12 "DATABASE CONTAINS"
row_has 14 "$edge"
no_notice banner

# The form leaves PC rows 1 and 2 blank: its frame starts in row 2.
keys x
wait_for "DATABASE FILE TO SEARCH" || fail "no form"
row_has 2 "$edge"
row_has 3 "DATABASE FILE TO SEARCH"
for field in APPLICATION KEYWORDS DATE TITLE "SEARCH LOGIC"; do
    wait_for "| *$field" || fail "the form has no $field"
done
row_has 18 "$edge"
row_has 24 "Enter up to 10 application/program names"
[ "$(cursor)" = "21,4" ] || fail "the cursor is at $(cursor), not in the first application field"
no_notice form
keys F2
wait_for "1 Help  2BotmLn" || fail "F2 shows no function-key row"
row_has 24 "10Abort"
no_notice "F2's row"
keys F2
wait_for "Enter up to 10" || fail "F2 again did not bring the prompt line back"

keys koralook Down Down form Escape
wait_for "Titles selected : 4" || fail "no count of the titles"
row_has 1 "Titles selected : 4"
wait_for "The fields of the query" || fail "no list of titles"
no_notice "title list"

keys Down Enter
wait_for "DATABASE FILE TO SEARCH   the database name" || fail "the topic's text is not shown"
row_has 1 "Titles selected"
row 2 | grep -q "^ +-* The fields of the query form -*+$" || fail "the topic window's top edge is not whole"
row 24 | grep -q "^ +-*+$" || fail "the topic window's bottom edge is not whole"
no_notice "topic window"
keys x
wait_for "Keys of the viewer" || fail "the list did not come back"

keys Escape
wait_for "Quit to DOS?" || fail "no quit question"
wait_for "NO   YES" || fail "no choices under the question"
no_notice "quit question"
end_viewer
grep -q "DATABASE CONTAINS" "$work/bytes" || fail "the viewer's output was not recorded"
grep -q "enlarge" "$work/bytes" && fail "the size notice was drawn during the run"

# ---- 80 x 20 ----------------------------------------------------------------
run_viewer 80 20
row_has 10 "$edge"
row_has 12 "DATABASE CONTAINS 16 ITEMS"
row_has 14 "$edge"
no_notice "banner at 80x20"
keys x
wait_for "DATABASE FILE TO SEARCH" || fail "no form at 80x20"
keys koralook Down Down form Escape
wait_for "The fields of the query" || fail "no list of titles at 80x20"
keys Escape
wait_for "Quit to DOS?" || fail "no quit question at 80x20"
top=$(pane | grep -n "# +-*+ #" | head -n 1 | cut -d: -f1)
bottom=$(pane | grep -n "# +-*+ #" | tail -n 1 | cut -d: -f1)
[ -n "$top" ] && [ "$top" != "$bottom" ] || fail "the quit question's box has no top and bottom edge"
pane | sed -n "${top},${bottom}p" | grep -q "Quit to DOS?" || fail "the question is outside its box"
pane | sed -n "${top},${bottom}p" | grep -q "NO   YES" || fail "the choices are outside the box"
no_notice "quit question at 80x20"
end_viewer
echo "PASS"
