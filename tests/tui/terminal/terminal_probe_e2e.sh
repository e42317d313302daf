#!/usr/bin/env bash
# The terminal driver seen from outside: terminal_probe runs in a detached
# pane of a private tmux server; keys, clicks, resizes and signals go in, and
# the pane's text and modes are read back. Every wait polls within a time
# bound; the server is killed on every way out.
#   usage: terminal_probe_e2e.sh <path of terminal_probe>

set -u
unset TMUX  # a private server of our own, also when run from inside tmux
probe=$1
# One server per run of the probe: a server that has been told to stop may
# still be exiting when the next one is asked for on the same socket.
base="torvik-term-$$-$RANDOM"
runs=0
socket="$base-0"
failures=0

tm() { tmux -S "$work/$socket" "$@"; }
stop_servers() {
  local n
  for n in $(seq 0 "$runs"); do tmux -S "$work/$base-$n" kill-server >/dev/null 2>&1; done
}
work=$(mktemp -d)
trap 'stop_servers; rm -rf "$work"' EXIT
trap 'exit 1' INT TERM HUP

screen() { tm capture-pane -p -t main 2>/dev/null; }

# The pane's text as one line, so that a text wrapped at the pane's width
# is found all the same.
screen_joined() { screen | tr '\n' ' ' | tr -s ' '; }

# The first failure of a run is reported; what follows it would only
# repeat it.
broken=0
fail() {
  [ "$broken" -eq 1 ] && return 1
  broken=1
  echo "FAIL: $*"
  echo "--- pane:"
  screen
  echo "---"
  failures=$((failures + 1))
  return 1
}

# poll <seconds> <command...>: runs the command every 50 ms until it succeeds.
poll() {
  local limit=$(( $(date +%s%N) + $1 * 1000000000 ))
  shift
  while true; do
    "$@" && return 0
    [ "$(date +%s%N)" -ge "$limit" ] && return 1
    sleep 0.05
  done
}

shows() { screen | grep -qF -- "$1"; }
shows_only() { [ "$(screen | tr -d ' \n')" = "$1" ]; }
shows_joined() { screen_joined | grep -qF -- "$1"; }
modes_are() { [ "$(tm display -p -t main "$1")" = "$2" ]; }

wait_text() { [ "$broken" -eq 0 ] && poll 10 shows "$1" || fail "${2:-waiting for} \"$1\""; }

# start <TERM> <width> <height>: a fresh server running the probe; the shell
# stays behind it to show the exit code, so the pane outlives the probe; it
# survives the Ctrl-C meant for the probe, which shares its process group.
start() {
  start_with 'ulimit -c 0; trap : INT; TERM=$PROBE_TERM "$PROBE"; echo "probe exited $?"; exec cat' "$@"
}

# start_with <shell command> <TERM> <width> <height>
start_with() {
  tm kill-server >/dev/null 2>&1
  runs=$((runs + 1))
  broken=0
  socket="$base-$runs"
  # The glyphs are read back as UTF-8, whatever locale the test runs in.
  tm -f /dev/null new-session -d -x "$3" -y "$4" -s main -e "PROBE=$probe" -e "PROBE_TERM=$2" -e LC_ALL=C.UTF-8 \
    "exec bash --norc --noprofile -c '$1'" || { fail "tmux did not start"; return 1; }
}

# Pane modes that a program may leave behind: alternate screen, mouse
# reports (any mode, SGR), cursor shown, keypad transmit mode.
restored_modes() { modes_are '#{alternate_on} #{mouse_any_flag} #{mouse_sgr_flag} #{cursor_flag} #{keypad_cursor_flag}' '0 0 0 1 0'; }

check_restored() {
  poll 10 restored_modes ||
    fail "$1: terminal not restored: $(tm display -p -t main '#{alternate_on} #{mouse_any_flag} #{mouse_sgr_flag} #{cursor_flag} #{keypad_cursor_flag}')"
}

serial=0
# expect_event <text>: the next numbered line of the probe's log.
expect_event() {
  serial=$((serial + 1))
  wait_text "$serial: $1" "event"
}

# --- keys, glyphs, mouse, cursor and resizing ---------------------------------

run_interactive() {
  start xterm-256color 80 25 || return
  wait_text "Terminal probe" || return
  wait_text "Glyphs: ä ≡ ░▒▓ ╟─╢"
  wait_text "second open refused: the terminal is already in use by this program"
  shows "╔═══" && shows "═══╝" || fail "double frame"
  poll 10 modes_are '#{alternate_on} #{mouse_any_flag} #{mouse_sgr_flag} #{cursor_flag}' '1 1 1 0' ||
    fail "modes while running: $(tm display -p -t main '#{alternate_on} #{mouse_any_flag} #{mouse_sgr_flag} #{cursor_flag}')"

  # A change of one log line sends about that line, not the whole screen
  # (a whole screen takes some 1600). Output is a stream: once the second
  # line has arrived, all of the first one has.
  local sent="$work/sent"
  : > "$sent"
  tm pipe-pane -o -t main "cat >> '$sent'"
  tm send-keys -t main y
  expect_event "Key Char 'y'"
  tm send-keys -t main w
  expect_event "Key Char 'w'"
  poll 10 grep -qF "Key Char 'w'" "$sent" || fail "output of the second line"
  tm pipe-pane -t main
  local bytes
  bytes=$(wc -c < "$sent")
  [ "$bytes" -lt 600 ] || fail "bytes sent for two changed lines: $bytes"

  local keys=(a X F10 Up Down Left Right M-b M-B Escape Enter Tab BTab Home End PPage NPage IC DC BSpace F1 F12)
  local texts=("Key Char 'a'" "Key Char 'X'" "Key F10" "Key Up" "Key Down" "Key Left" "Key Right"
               "Key Char 'b' alt" "Key Char 'b' alt" "Key Esc" "Key Enter" "Key Tab" "Key ShiftTab"
               "Key Home" "Key End" "Key PageUp" "Key PageDown" "Key Insert" "Key Delete"
               "Key Backspace" "Key F1" "Key F12")
  local i
  for i in "${!keys[@]}"; do
    tm send-keys -t main "${keys[$i]}"
    expect_event "${texts[$i]}"
  done

  # Esc at once followed by a key is Esc and that key, not Alt.
  tm send-keys -t main -l $'\e\e[A'
  expect_event "Key Esc"
  expect_event "Key Up"
  # A sequence that no key table knows is swallowed whole, not typed.
  tm send-keys -t main -l $'\e[99~z'
  expect_event "Key Char 'z'"
  tm send-keys -t main M-[
  expect_event "Key Char '[' alt"
  tm send-keys -t main M-O
  expect_event "Key Char 'o' alt"
  # Keys of another dialect than the terminal's are still keys.
  tm send-keys -t main -l $'\e[1;5C\eOP\e[5~'
  expect_event "Key Right"
  expect_event "Key F1"
  expect_event "Key PageUp"

  tm send-keys -t main -l 'ä'
  expect_event "Key Char 0x84"
  tm send-keys -t main -l '≡'
  expect_event "Key Char 0xF0"
  # CP437 has no euro sign: refused with the bell, so the next event is the
  # letter after it.
  modes_are '#{window_bell_flag}' 0 || fail "bell before anything was refused"
  tm send-keys -t main -l '€z'
  expect_event "Key Char 'z'"
  poll 10 modes_are '#{window_bell_flag}' 1 || fail "bell for a refused character"

  tm send-keys -t main -l $'\e[<0;11;6M'
  expect_event "Mouse Press 10,5"
  tm send-keys -t main -l $'\e[<0;11;6m'
  expect_event "Mouse Release 10,5"

  # Both clicks in one write, so that they come well within the interval.
  tm send-keys -t main -l $'\e[<0;21;8M\e[<0;21;8m\e[<0;21;8M\e[<0;21;8m'
  expect_event "Mouse Press 20,7"
  expect_event "Mouse Release 20,7"
  expect_event "Mouse Press 20,7 double"
  expect_event "Mouse Release 20,7"

  tm send-keys -t main c
  expect_event "Key Char 'c'"
  poll 10 modes_are '#{cursor_flag} #{cursor_x},#{cursor_y}' '1 5,23' ||
    fail "cursor shown at 5,23: $(tm display -p -t main '#{cursor_flag} #{cursor_x},#{cursor_y}')"
  # Both clicks in one write, so that they come well within the interval.
  tm send-keys -t main -l $'\e[<0;21;8M\e[<0;21;8m\e[<0;21;8M\e[<0;21;8m'
  expect_event "Mouse Press 20,7"
  expect_event "Mouse Release 20,7"
  expect_event "Mouse Press 20,7 double"
  expect_event "Mouse Release 20,7"

  tm send-keys -t main c
  expect_event "Key Char 'c'"
  poll 10 modes_are '#{cursor_flag}' '0' || fail "cursor hidden again"

  tm resize-window -t main -x 60 -y 20
  poll 10 shows_joined "Torvik needs a terminal of at least 80 x 24; this one is 60 x 20. Press Alt-X to quit." ||
    fail "notice at 60 x 20"
  # Keys typed while the screen does not fit are not delivered.
  tm send-keys -t main k
  tm resize-window -t main -x 10 -y 5
  poll 10 shows_joined "Needs 80x24, has 10x5. Alt-X quits." || fail "notice at 10 x 5"
  tm resize-window -t main -x 1 -y 1
  poll 10 shows_only "N" || fail "notice at 1 x 1"
  tm resize-window -t main -x 80 -y 25
  wait_text "Terminal probe" "frame back at 80 x 25"
  wait_text "$serial: Key Char 'c'" "log kept"
  tm send-keys -t main z
  expect_event "Key Char 'z'"
  # One row short: all but the bottom row, which has the bottom frame, and
  # keys are delivered.
  tm resize-window -t main -x 80 -y 24
  poll 10 shows_joined "║ $serial: Key Char 'z'" || fail "screen at 80 x 24"
  [ "$(screen | sed -n 24p)" = "║$(printf ' %.0s' $(seq 78))║" ] || fail "row 23 at 80 x 24"
  tm send-keys -t main k
  expect_event "Key Char 'k'"
  tm resize-window -t main -x 80 -y 25

  tm send-keys -t main M-x
  wait_text "probe exited 0" "Alt-X ends"
  check_restored "Alt-X"
}

# --- a larger terminal: the screen at the top left, the rest blank -------------

run_large() {
  start xterm-256color 100 30 || return
  wait_text "Terminal probe" || return
  [ "$(screen | sed -n 1p)" = "╔$(printf '═%.0s' $(seq 31)) Terminal probe $(printf '═%.0s' $(seq 31))╗" ] ||
    fail "frame at the top left of 100 x 30"
  [ -z "$(screen | sed -n '26,30p' | tr -d ' \n')" ] || fail "rows below the screen blank"
  # A click outside the 80 x 25 screen means nothing.
  tm send-keys -t main -l $'\e[<0;91;6M'
  tm send-keys -t main -l $'\e[<0;91;6m'
  tm send-keys -t main -l $'\e[<0;4;4M'
  tm send-keys -t main -l $'\e[<0;4;4m'
  serial=0
  expect_event "Mouse Press 3,3"
  expect_event "Mouse Release 3,3"
  tm send-keys -t main q
  wait_text "probe exited 0" "q ends"
  check_restored "q"
}

# --- colours as the terminal can show them ------------------------------------

# The frame is yellow on blue: bright yellow where there are 16 colours,
# bold brown (yellow) where there are 8, bold where there are none.
run_colours() {
  local term=$1 expected=$2 absent=$3
  start "$term" 80 25 || return
  wait_text "Terminal probe" || return
  local first
  first=$(tm capture-pane -p -e -t main | sed -n 1p)
  case $first in *"$expected"*) ;; *) fail "$term: frame attributes $(printf '%q' "${first:0:40}")" ;; esac
  if [ -n "$absent" ]; then
    case $first in *"$absent"*) fail "$term: colour where there is none" ;; esac
  fi
  tm send-keys -t main q
  wait_text "probe exited 0" "$term: q ends"
  check_restored "$term"
}

# --- every way to end restores the terminal -----------------------------------

probe_pid() { screen | sed -n 's/.*pid \([0-9][0-9]*\).*/\1/p' | head -n 1; }

run_ending() {
  local how=$1 code=$2
  start xterm-256color 80 25 || return
  wait_text "Terminal probe" || return
  poll 10 modes_are '#{alternate_on}' '1' || fail "$how: alternate screen while running"
  case $how in
    key:*) tm send-keys -t main "${how#key:}" ;;
    signal:*) kill "-${how#signal:}" "$(probe_pid)" ;;
  esac
  wait_text "probe exited $code" "$how ends with $code"
  check_restored "$how"
}

# A program that does not answer the first stop request is ended by the
# second, and the terminal is restored all the same.
run_insisting() {
  start xterm-256color 80 25 || return
  wait_text "Terminal probe" || return
  local pid
  pid=$(probe_pid)
  tm send-keys -t main b
  wait_text "busy"
  kill -TERM "$pid"
  wait_text "stop requested, still busy"
  kill -TERM "$pid"
  wait_text "probe exited 143" "second SIGTERM ends with 143"
  check_restored "second SIGTERM"
}

# Ctrl-Z gives the terminal back while the program is stopped and takes it
# again when it goes on.
# A shell with job control stands before the probe, so that Ctrl-Z stops it
# (a process group without one is never stopped); Enter brings it back.
run_suspend() {
  start_with 'set -m; TERM=$PROBE_TERM "$PROBE"; st=$?
    while [ $st -eq 148 ]; do echo "probe stopped"; read -r _; fg; st=$?; done
    echo "probe exited $st"; exec cat' xterm-256color 80 25 || return
  wait_text "Terminal probe" || return
  poll 10 modes_are '#{alternate_on} #{mouse_any_flag}' '1 1' || fail "modes before Ctrl-Z"
  tm send-keys -t main C-z
  wait_text "probe stopped" "Ctrl-Z stops"
  check_restored "Ctrl-Z"
  tm send-keys -t main Enter
  poll 10 modes_are '#{alternate_on} #{mouse_any_flag} #{mouse_sgr_flag}' '1 1 1' ||
    fail "modes after SIGCONT: $(tm display -p -t main '#{alternate_on} #{mouse_any_flag} #{mouse_sgr_flag}')"
  wait_text "Terminal probe" "frame after SIGCONT"
  tm send-keys -t main -l $'\e[<0;3;4M'
  serial=0
  expect_event "Mouse Press 2,3"
  tm send-keys -t main q
  wait_text "probe exited 0" "q after SIGCONT"
  check_restored "q after SIGCONT"
}

# refused <TERM> <reason>: the probe does not start and says why.
run_refused() {
  start "$1" 80 25 || return
  wait_text "probe exited 2" "TERM=$1 refused"
  shows "terminal_probe: $2" || fail "reason for refusing TERM=$1"
  check_restored "TERM=$1"
}

run_interactive
run_large
run_colours xterm-256color $'\e[93m\e[44m╔' ''
run_colours xterm $'\e[1m\e[33m\e[44m╔' ''
run_colours vt100 $'\e[1m╔' $'\e[4'
run_ending key:q 0
run_ending key:C-c 130
run_ending signal:TERM 143
run_ending signal:HUP 129
run_ending key:s 139
run_insisting
run_suspend
run_refused no-such-terminal 'unknown terminal type "no-such-terminal"'
run_refused dumb 'the terminal type "dumb" cannot place the cursor'

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all passed"
