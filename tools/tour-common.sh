# Shared by the keyboard tours: a virtual display of our own, the stand-in and the application
# that the build made started on it, in a fresh home and data folder of the tour's own (so two
# tours run side by side), and the steps' helpers. Sourced, with $out set to the folder that
# receives a screenshot per step and the application's log, and $build to the build folder
# (its src/entry/norvanta and tools/stand-in/norvanta-stand-in are run; nothing is built here).
# Optional, set before sourcing: tour_app_env, an array of NAME=value pairs added to the
# application's environment, and tour_app_args, an array of arguments passed on to it.
# TOUR_WINDOW_TIMEOUT (seconds, default 180) bounds the wait for the application's window.
# TOUR_STAND_IN_OPTIONS, words passed on to the stand-in (--token-ttl 60: sessions that run out
# within the tour, as on a slow machine).
#
# Each step checks where the focus is by the focused control's accessible name, read from outside
# over the accessibility bus (tools/tour-focus.py), and waits for it rather than for a fixed time:
# a busy machine slows a tour down but does not fail it. A step whose focus is elsewhere stops the
# tour with "step NNN: expected focus on «X», but «Y» has it".
#
# TOUR_SKIP_KEY=N leaves out the N-th key the tour presses itself (key, stays_focus, key_copies,
# and all presses of one key_makes_requests or Reconnect; counted from 1, each printed as
# "tour: key N ..." with TOUR_SHOW_KEYS=1): the step of that key must then fail, which shows that
# the step waits for what only its key causes.
# shellcheck shell=bash
work=$(mktemp -d)
xvfb=""
source tools/launch-common.sh
# The application first (its keyring and D-Bus after it), then the stand-in, then the display.
cleanup() {
  # A device of the tour's own that keeps checking in (tools/tour-api.sh).
  ! declare -F stop_checking_in >/dev/null || stop_checking_in
  stop_devices
  stop_stand_in
  [ -n "$xvfb" ] && { kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT
# A stop by a signal still cleans up: the EXIT trap runs on exit, not on a fatal signal.
trap 'exit 143' TERM INT HUP
tour_fail() { echo "tour: $*" >&2; exit 1; }

app="$build/src/entry/norvanta"
stand_in_binary="$build/tools/stand-in/norvanta-stand-in"
for binary in "$app" "$stand_in_binary"; do
  [ -x "$binary" ] || tour_fail "$binary is missing: build first (cmake --preset default && cmake --build --preset default)"
done

# A display of our own.
Xvfb -displayfd 3 -screen 0 600x900x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 1 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || tour_fail "the virtual display did not start"
export DISPLAY=":$(cat "$work/display")"

# A fresh installation: stored settings, keychain and the stand-in's state start empty; the
# stand-in's requests and the application's log go to one file, in the order they happen. Qt serves
# its accessible tree over AT-SPI once the accessibility bus of the application's D-Bus session
# shows up, with no screen reader needed. The tour drives an X display whatever platform the
# environment names (offscreen, say, draws no window).
# A new file, not the old one truncated: a process of an earlier run that was stopped without its
# clean-up (its application, its stand-in) still holds the old file open and would go on writing
# into it, its own stand-in's settings and check-ins among this run's lines.
rm -f "$out/app.log"
exec 4>"$out/app.log"
# shellcheck disable=SC2086 # the options are words
launch_stand_in "$stand_in_binary" "$work/stand-in" 0 ${TOUR_STAND_IN_OPTIONS:-} >&4 2>&1 || tour_fail "the stand-in did not start (its log: $out/app.log)"
launch_env=(QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 ${tour_app_env[@]+"${tour_app_env[@]}"})
while IFS= read -r setting; do [ -n "$setting" ] && launch_env+=("$setting"); done <"$work/stand-in/stand-in.env"
launch_device "$app" "$work/device" "$work/runtime" "Norvanta device 1" "$work/camera" \
  ${tour_app_args[@]+"${tour_app_args[@]}"} >&4 2>&1
exec 4>&-
window=""
waited_until=$((SECONDS + ${TOUR_WINDOW_TIMEOUT:-180}))
while [ -z "$window" ]; do
  kill -0 "$device" 2>/dev/null || tour_fail "the application ended before its window showed (its log: $out/app.log)"
  [ "$SECONDS" -lt "$waited_until" ] ||
    tour_fail "no window of the application showed within ${TOUR_WINDOW_TIMEOUT:-180} s (its log: $out/app.log)"
  window=$(xdotool search --onlyvisible --name '^Norvanta$' 2>/dev/null | head -1) || true
  [ -n "$window" ] || sleep 0.2
done
xdotool windowfocus "$window"

# The accessibility bus: the application runs in a D-Bus session of its own, whose bus launcher
# starts when it is first asked for the bus's address; the application then joins it, as it
# would on a desktop. (Qt 6.4 never joins a bus named by AT_SPI_BUS_ADDRESS or on the display at
# its start: it learns of those before it listens.) The focus reader is Debian's python3 with its
# GObject bindings.
pid=$(xdotool getwindowpid "$window")
session=$(tr '\0' '\n' <"/proc/$pid/environ" | sed -n 's/^DBUS_SESSION_BUS_ADDRESS=//p')
[ -n "$session" ] || tour_fail "the application has no D-Bus session"
AT_SPI_BUS_ADDRESS=$(dbus-send --bus="$session" --dest=org.a11y.Bus --print-reply=literal \
  /org/a11y/bus org.a11y.Bus.GetAddress | tr -d ' \n')
[ -n "$AT_SPI_BUS_ADDRESS" ] || tour_fail "no accessibility bus in the application's session"
export AT_SPI_BUS_ADDRESS
focus_reader=(/usr/bin/python3 tools/tour-focus.py)

# ---- Steps ----
# Every step names where the focus must be by the control's accessible name (a * stands for any
# run of characters) and the step's number, which a failure message gives:
#   expect_focus NAME STEP   waits until NAME has the focus
#   stays_focus KEY NAME STEP
#                            presses KEY, waits until the application has taken it, then until
#                            NAME has had the focus for a second on end (a key that must not move
#                            it; a list that reloads and gives it back)
#   tab_to NAME STEP [NOT]   presses Tab until NAME (and no control named NOT) has the focus,
#                            each press waiting until the focus has moved; backtab_to presses
#                            shift+Tab
#   tab_to_described DESCRIPTION STEP
#                            presses Tab until a control whose accessible description matches
#                            DESCRIPTION has the focus: a row known by what only rows of its kind
#                            say (a site's row, "Allow *"), whatever the names around it
#   expect_shown NAME STEP   waits until a control named NAME is on screen (where the focus is on
#                            nothing to name), expect_gone until none is; expect_checked until the option,
#                            switch or tab named NAME is the chosen one, expect_unchecked until not
#   shot NAME [FOCUS]        waits for FOCUS (the step being NAME's number), then saves the screen
#                            as NAME.png once it has stopped changing
#   key KEY...               presses the keys, for the next check to wait on what they do
#   type_text TEXT           types into the focused field and waits until the field holds it;
#                            retype TEXT types it in place of what the field holds
# A failing step stops the tour, leaving the screen in failed.png and what was on it (the
# accessible tree) in failed-tree.txt beside the screenshots.
tour_step_failed() {
  xwd -root -silent | python3 tools/xwd-to-png.py "$out/failed.png" || true
  "${focus_reader[@]}" tree >"$out/failed-tree.txt" 2>&1 || true
  echo "tour: the screen is in $out/failed.png, what was on it in $out/failed-tree.txt" >&2
  exit 1
}
focus_check() { "${focus_reader[@]}" "$@" || tour_step_failed; }
expect_focus() { focus_check expect "$2" "$1"; }
tab_to() { focus_check tab "$2" "$1" Tab "${3:-}"; }
backtab_to() { focus_check tab "$2" "$1" shift+Tab "${3:-}"; }
tab_to_described() { focus_check tab-described "$2" "$1"; }
expect_shown() { focus_check shown "$2" "$1"; }
expect_gone() { focus_check gone "$2" "$1"; }
expect_checked() { focus_check shown "$2" "$1" checked; }
expect_unchecked() { focus_check gone "$2" "$1" checked; }
focused_name() { "${focus_reader[@]}" show-name; }

# The keys the tour presses itself are counted, so that one of them can be left out on purpose.
keys_pressed=0
key_is_skipped() { # KEY...: counts the press; true when TOUR_SKIP_KEY names this one
  keys_pressed=$((keys_pressed + 1))
  [ "${TOUR_SHOW_KEYS:-}" != 1 ] || echo "tour: key $keys_pressed: $* (after ${last_shot:-the start})" >&2
  [ "$keys_pressed" = "${TOUR_SKIP_KEY:-}" ] || return 1
  echo "tour: leaving out key $keys_pressed ($*), after ${last_shot:-the start}" >&2
}
key() { key_is_skipped "$@" || xdotool key "$@"; }
# A left-out key is still waited for (as the application taking a key that never comes).
stays_focus() {
  local pressed=$1
  key_is_skipped "$1" && pressed=""
  focus_check stays "$3" "$2" "$pressed"
}

# The screen once two dumps a tenth of a second apart are the same (an opening sheet has finished
# moving, the focus ring is drawn), or after 3 seconds of change (a blinking cursor, a spinner).
screen_settled() {
  xwd -root -silent >"$work/a.xwd"
  for _ in $(seq 1 30); do
    sleep 0.1
    xwd -root -silent >"$work/b.xwd"
    cmp -s "$work/a.xwd" "$work/b.xwd" && break
    mv "$work/b.xwd" "$work/a.xwd"
  done
  cat "$work/a.xwd"
}
last_shot=""
shot() {
  [ $# -lt 2 ] || expect_focus "$2" "${1%%-*}"
  screen_settled | python3 tools/xwd-to-png.py "$out/$1.png"
  last_shot=$1
  echo "$out/$1.png"
}
type_into() { # what the field must hold afterwards, what to type
  xdotool type --delay 30 "$2"
  focus_check text "after ${last_shot:-the start}" "$1"
}
type_text() { type_into "$("${focus_reader[@]}" show-text)$1" "$1"; }
retype() { xdotool key ctrl+a; type_into "$1" "$1"; }

# The value of one of the stand-in's settings (NORVANTA_CA_FILE, NORVANTA_API_ORIGIN_...).
stand_in_setting() { sed -n "s/^$1=//p" "$work/stand-in/stand-in.env" | head -1; }
# The log is read as text: a line of the application or the stand-in that holds a byte grep takes
# for binary (a NUL, a broken UTF-8 sequence) must not turn a count into "binary file matches".
# log_count PATTERN tells how many lines of the log match PATTERN now; log_lines how many lines it
# has (a mark for log_after).
log_count() { grep -acE "$1" "$out/app.log" || true; }
log_lines() { wc -l <"$out/app.log"; }
# log_after MARK [UNTIL]: the lines written after the first MARK lines (and up to line UNTIL).
log_after() { sed -n "$(($1 + 1)),${2:-\$}p" "$out/app.log"; }
# log_count_after MARK PATTERN: how many lines after line MARK match PATTERN now.
log_count_after() { log_after "$1" | grep -acE "$2" || true; }
# log_line_of PATTERN MARK: the number of the first line after line MARK that matches, or nothing.
log_line_of() {
  local found
  found=$(log_after "$2" | grep -anE -m 1 "$1" | cut -d: -f1 || true)
  [ -z "$found" ] || echo $((found + $2))
}
# wait_log_after MARK PATTERN: waits (up to 60 seconds) until a line after line MARK matches.
wait_log_after() {
  local deadline=$((SECONDS + 60))
  until [ -n "$(log_line_of "$2" "$1")" ]; do
    [ "$SECONDS" -lt "$deadline" ] || { echo "tour: no log line after line $1 matched '$2' within 60 s" >&2; return 1; }
    sleep 0.1
  done
}
# Waits (up to $2 seconds, default 60) until at least $3 lines (default 1) of the log match the
# pattern $1.
wait_log() {
  local deadline=$((SECONDS + ${2:-60}))
  while [ "$(log_count "$1")" -lt "${3:-1}" ]; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "tour: no log line matched '$1' (${3:-1} wanted) within ${2:-60} s, after ${last_shot:-the start}" >&2
      return 1
    fi
    sleep 0.1
  done
}

# key_makes_requests KEY PATTERN PERIOD STEP
# For a key that sends a request which a timer of the application sends too, at most once each
# PERIOD seconds (a refresh, a check-in): the log lines matching PATTERN count the answered
# requests. KEY is pressed twice, each press once the answer to the one before is in (a request
# on its way takes no second one), and both answers must come within half a PERIOD of the first
# press: the timer accounts for one of them at most, so the key made the other. When the answers
# take longer (a busy machine) the timer might account for both, and the presses are made again.
key_makes_requests() {
  local key=$1 pattern=$2 period=$3 step=$4 window before start press send=(xdotool key "$1")
  window=$((period / 2))
  # Left out, every press of the step is.
  key_is_skipped "$key" && send=(true)
  for _ in 1 2 3; do
    before=$(log_count "$pattern") start=$SECONDS
    for press in 1 2; do
      "${send[@]}"
      wait_log "$pattern" "$window" $((before + press)) 2>/dev/null || break
    done
    [ "$(log_count "$pattern")" -ge $((before + 2)) ] && [ $((SECONDS - start)) -lt "$window" ] && return 0
    echo "tour: step $step: two presses of $key did not bring two answers within $window s; once more" >&2
  done
  echo "tour: step $step: $key made no request that the application's own timer could not have made" >&2
  tour_step_failed
}
holds_focus() { focus_check stays "$2" "$1"; }
# key_copies KEY NAME STEP [TEXT]: KEY (on NAME, which keeps the focus) puts TEXT (some text) on
# the clipboard. The clipboard holds a text of the tour's own before, so what the application
# copied is told apart. Left out, the key is not waited for: the clipboard alone tells that
# nothing was copied.
key_copies() {
  local before="tour: nothing copied at step $3" deadline copied
  printf %s "$before" | xclip -selection clipboard -i
  if key_is_skipped "$1"; then holds_focus "$2" "$3"; else focus_check stays "$3" "$2" "$1"; fi
  deadline=$((SECONDS + 60))
  while :; do
    copied=$(xclip -selection clipboard -o 2>/dev/null || true)
    [ -n "$copied" ] && [ "$copied" != "$before" ] && break
    [ "$SECONDS" -lt "$deadline" ] || { echo "tour: step $3: $1 on «$2» copied nothing" >&2; tour_step_failed; }
    sleep 0.1
  done
  [ -z "${4:-}" ] || [ "$copied" = "$4" ] || { echo "tour: step $3: copied «$copied», not «$4»" >&2; tour_step_failed; }
}

# The application joins the bus as its accessibility comes on.
"${focus_reader[@]}" ready || tour_fail "the application did not join the accessibility bus"
