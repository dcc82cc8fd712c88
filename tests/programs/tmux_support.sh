# Shared by the tmux tests (sourced, not run): a private tmux server in a
# scratch folder, and helpers to read the pane and wait for text on it.
# The caller sets `session` and may set `needs` (programs of the build it
# runs); on return $work is the scratch folder and $bin the build folder.

if ! command -v tmux >/dev/null 2>&1; then
    echo "tmux is not installed; skipping"
    exit 77
fi
bin="${KORA_BIN:?KORA_BIN names the build directory}"
src="${KORA_SRC:?KORA_SRC names the source directory}"
for program in ${needs:-koralook}; do
    if [ ! -x "$bin/$program" ]; then
        echo "$program is not built; skipping"
        exit 77
    fi
done

work=$(mktemp -d)
socket="$work/tmux.sock"
cleanup() {
    tmux -S "$socket" kill-server >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT

pane() { tmux -S "$socket" capture-pane -p -t "$session" 2>/dev/null; }
fail() {
    echo "FAIL: $1"
    echo "--- screen:"
    pane
    exit 1
}
keys() { tmux -S "$socket" send-keys -t "$session" "$@"; }
# Screen row n (1-based).
row() { pane | sed -n "${1}p"; }
cursor() { tmux -S "$socket" display -p -t "$session" '#{cursor_x},#{cursor_y}'; }
# Starts the session running the shell command, at 80 x 25 unless columns
# and rows follow it.
start_session() {
    tmux -S "$socket" -f /dev/null new-session -d -s "$session" -x "${2:-80}" -y "${3:-25}" "$1" \
        || fail "tmux did not start"
}

# Waits up to 10 s for the pane to contain (or, with "!", not contain) text.
wait_for() {
    want=yes
    if [ "$1" = "!" ]; then want=no; shift; fi
    i=0
    while [ $i -lt 100 ]; do
        if pane | grep -q -- "$1"; then
            [ $want = yes ] && return 0
        else
            [ $want = no ] && return 0
        fi
        sleep 0.1
        i=$((i + 1))
    done
    return 1
}
