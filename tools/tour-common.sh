# Shared by the keyboard tours: a virtual display of our own, the application started on it in a
# fresh home against the local stand-in, and the steps' helpers. Sourced, with $out set to the
# folder that receives a screenshot per step and the application's log.
# Optional, set before sourcing: tour_app_env, an array of NAME=value pairs added to the
# application's environment, and tour_app_args, an array of arguments passed on to it.
#
# Each step checks where the focus is by the focused control's accessible name, read from outside
# over the accessibility bus (tools/tour-focus.py), and waits for it rather than for a fixed time:
# a busy machine slows a tour down but does not fail it. A step whose focus is elsewhere stops the
# tour with "step NNN: expected focus on «X», but «Y» has it".
# shellcheck shell=bash
work=$(mktemp -d)
xvfb="" runner=""
cleanup() {
  [ -n "$runner" ] && { pkill -TERM -P "$runner" 2>/dev/null || true; kill "$runner" 2>/dev/null || true; }
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
tour_fail() { echo "tour: $*" >&2; exit 1; }

# A display of our own.
Xvfb -displayfd 3 -screen 0 600x900x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 1 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || tour_fail "the virtual display did not start"
export DISPLAY=":$(cat "$work/display")"

# A fresh installation: stored settings, keychain and the stand-in's state start empty. Qt serves
# its accessible tree over AT-SPI once the accessibility bus of the application's D-Bus session
# shows up, with no screen reader needed.
env HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" NORVANTA_RUN_DATA="$work/run" \
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
  ${tour_app_env[@]+"${tour_app_env[@]}"} \
  tools/run.sh ${tour_app_args[@]+"${tour_app_args[@]}"} >"$out/app.log" 2>&1 &
runner=$!
# The first build of a fresh clone happens in run.sh, so the window may take a long while.
window=""
while [ -z "$window" ]; do
  kill -0 "$runner" 2>/dev/null || tour_fail "the application ended before its window showed (its log: $out/app.log)"
  window=$(xdotool search --onlyvisible --name '^Norvanta$' 2>/dev/null | head -1) || true
  [ -n "$window" ] || sleep 0.2
done
xdotool windowfocus "$window"

# The accessibility bus: the application runs in a D-Bus session of its own (tools/run.sh), whose
# bus launcher starts when it is first asked for the bus's address; the application then joins
# it, as it would on a desktop. (Qt 6.4 never joins a bus named by AT_SPI_BUS_ADDRESS or on the
# display at its start: it learns of those before it listens.) The focus reader is Debian's
# python3 with its GObject bindings.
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
#   stays_focus NAME STEP    waits until NAME has had it for a second on end (a key that must not
#                            move it; a list that reloads and gives it back)
#   tab_to NAME STEP [NOT]   presses Tab until NAME (and no control named NOT) has the focus,
#                            each press waiting until the focus has moved; backtab_to presses
#                            shift+Tab
#   expect_shown NAME STEP   waits until a control named NAME is on screen (where the focus is on
#                            nothing to name), expect_gone until none is; expect_checked until the option,
#                            switch or tab named NAME is the chosen one
#   shot NAME [FOCUS]        waits for FOCUS (the step being NAME's number), then saves the screen
#                            as NAME.png once it has stopped changing
#   key KEY...               presses the keys, for the next check to wait on what they do
#   type TEXT                types into the focused field and waits until the field holds it;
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
stays_focus() { focus_check stays "$2" "$1"; }
tab_to() { focus_check tab "$2" "$1" Tab "${3:-}"; }
backtab_to() { focus_check tab "$2" "$1" shift+Tab "${3:-}"; }
expect_shown() { focus_check shown "$2" "$1"; }
expect_gone() { focus_check gone "$2" "$1"; }
expect_checked() { focus_check shown "$2" "$1" checked; }
focused_name() { "${focus_reader[@]}" show-name; }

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
key() { xdotool key "$@"; }
type_into() { # what the field must hold afterwards, what to type
  xdotool type --delay 30 "$2"
  focus_check text "after ${last_shot:-the start}" "$1"
}
type() { type_into "$("${focus_reader[@]}" show-text)$1" "$1"; }
retype() { key ctrl+a; type_into "$1" "$1"; }

# The value of one of the stand-in's settings (NORVANTA_CA_FILE, NORVANTA_API_ORIGIN_...), as the
# log shows it at start.
stand_in_setting() { sed -n "s/^$1=//p" "$out/app.log" | head -1; }
# Waits (up to $2 seconds, default 60) until at least $3 lines (default 1) of the log match the
# pattern $1; log_count tells how many match now.
log_count() { grep -cE "$1" "$out/app.log" || true; }
wait_log() {
  for _ in $(seq 1 $((${2:-60} * 10))); do [ "$(log_count "$1")" -ge "${3:-1}" ] && return 0; sleep 0.1; done
  echo "tour: no log line matched '$1'" >&2
  return 1
}

# The application joins the bus as its accessibility comes on.
"${focus_reader[@]}" ready || tour_fail "the application did not join the accessibility bus"
