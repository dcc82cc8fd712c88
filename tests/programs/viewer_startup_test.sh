#!/bin/sh
# koralook in a real terminal (tmux): the banner shows the database's topic
# count, a key ends it and the query form follows, Esc on the empty form
# ends the program, and the terminal is given back as it was.
set -u
session=viewer_startup
. "$(dirname "$0")/tmux_support.sh"
viewer="$bin/koralook"

# A database of four topics: five 315-byte index records (the first one is
# not a topic) and a text file.
head -c 1575 /dev/zero >"$work/SAMPLE.NDX"
printf 'Some topic text.\r\n' >"$work/SAMPLE.HLP"

start_session "cd '$work' && printf 'READY-BEFORE\n' && '$viewer' SAMPLE; echo \"EXIT=\$?\"; stty -a | tr -s ' ;\n' '\n\n\n' | grep -x -- '-\{0,1\}icanon' ; stty -a | tr -s ' ;\n' '\n\n\n' | grep -x -- '-\{0,1\}echo'; sleep 30"

wait_for "DATABASE CONTAINS 4 ITEMS" || fail "no banner with 4 items"
wait_for "ZELMORA" || fail "no banner title"
keys x
wait_for "DATABASE FILE TO SEARCH" || fail "a key did not lead from the banner to the form"
keys Escape
wait_for "EXIT=0" || fail "Esc on the empty form did not end the program with exit code 0"
wait_for ! "DATABASE CONTAINS" || fail "the banner is still shown after the end"
wait_for "READY-BEFORE" || fail "the shell's screen did not come back"
screen=$(pane)
echo "$screen" | grep -qx "icanon" || fail "canonical input was not restored"
echo "$screen" | grep -qx "echo" || fail "echo was not restored"
echo "PASS"
