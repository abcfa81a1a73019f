#!/usr/bin/env bash
# Installs what is missing, builds the application with the default preset and runs it against a
# local stand-in for the REST service. Without a display (no DISPLAY, no WAYLAND_DISPLAY) it runs
# on a virtual X server. Arguments after the script's own options are passed on to the application.
#
# What a try-out makes is kept in a data folder (build/run, or NORVANTA_RUN_DATA), so quitting and
# running the script again finds the same accounts, children and devices, still signed in: the
# stand-in's state file, and each device's home (defaults store, saved VPN configuration) and
# keychain (a gnome-keyring of its own in a D-Bus session of its own, its files in that home,
# unlocked with a password made once and kept beside it). tools/run.sh --fresh starts from
# scratch: it deletes what the data folder holds first. One run at a time uses a data folder: a
# second run on the same folder says so and stops, and --fresh deletes nothing a running one uses.
#
# tools/run.sh --two-devices starts two instances against the one stand-in, as two devices (say
# a parent's phone and a child's tablet): each has a home and keychain that the other never sees.
# Their windows open side by side, each titled by the role chosen in it ("Norvanta — parent",
# "Norvanta — child"); on a virtual display the script prints how to look at it and drive it.
#
# Ctrl-C in the terminal (or SIGTERM or SIGHUP to the script) stops a run in order: each device's
# application (which closes its window and ends as a quit would), then the stand-in, then the
# virtual display; the script then ends with status 130 (143, 129).
set -euo pipefail
cd "$(dirname "$0")/.."
# A run's output is often read through a pipe (tools/run.sh 2>&1 | tee run.log), whose reader the
# same Ctrl-C ends. The script and everything it starts would then end at their next line of
# output, killed by SIGPIPE, without the ordered stop below: the stand-in without keeping its last
# change, the virtual display left running. Ignored here, and so in every process started from
# here, a write to a reader that has gone only fails, and the stop goes on in order.
trap '' PIPE

devices=1
fresh=no
while [ $# -gt 0 ]; do
  case "$1" in
    --two-devices) devices=2; shift ;;
    --fresh) fresh=yes; shift ;;
    *) break ;;
  esac
done

data="${NORVANTA_RUN_DATA:-$PWD/build/run}"
mkdir -m 700 -p "$data"
# The data folder's lock, held for the whole run on descriptor 9. The processes the run starts
# inherit it, so a stand-in or device left running keeps the folder taken until it ends too.
exec 9>>"$data/run.lock"
if ! flock -n 9; then
  echo "run: another run uses $data; stop it first, or give this one a folder of its own (NORVANTA_RUN_DATA)" >&2
  exit 1
fi
# A stand-in started by hand on this folder's state file holds the lock beside that file.
state_file="$data/stand-in/state.json"
if [ -e "$state_file.lock" ] && ! flock -n "$state_file.lock" true; then
  echo "run: another stand-in uses $state_file; stop it first" >&2
  exit 1
fi
if [ "$fresh" = yes ]; then
  # Only what this script puts there, so a data folder named by mistake loses nothing else.
  rm -rf "$data/stand-in" "$data/device-1" "$data/device-2" "$data/camera"
fi

tools/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target norvanta norvanta-stand-in

app="build/default/src/entry/norvanta"

# ---- The REST service ----
# By default a local stand-in serves every endpoint on 127.0.0.1 with a CA of its own (made anew
# at each start), keeping its state in the data folder, and the application is pointed at it
# through its settings. NORVANTA_STAND_IN=0 skips it, so the application uses the origins it was
# built with or those in NORVANTA_API_ORIGIN_*.
work=$(mktemp -d)
xvfb=""
launch_prefix=run
# Ctrl-C in the terminal reaches this script alone: the stand-in, the display and each device run
# in sessions of their own (setsid), out of the terminal's foreground process group, and are
# stopped in order by cleanup.
launch_session=own
source tools/launch-common.sh
# In this order: the devices, then the stand-in they talk to, then the display they are on, so
# that none of them loses what it uses while it still runs.
cleanup() {
  # A second Ctrl-C while stopping would leave the display or the stand-in behind, and so would a
  # message that cannot be written (its reader gone) ending the stop there.
  trap '' INT TERM HUP
  set +e
  stop_devices
  stop_stand_in
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'echo "run: stopping" >&2 || true; exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

if [ "${NORVANTA_STAND_IN:-1}" != "0" ]; then
  service="$data/stand-in"
  # The same port as last time where it is free: an enrolled child device keeps the origin it
  # was given at enrolment.
  port=$(cat "$service/port" 2>/dev/null || echo 0)
  if [ "$port" != 0 ] && (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
    echo "run: port $port is taken; the stand-in takes another (enrol child devices again)" >&2
    port=0
  fi
  # The settings file appears only once the stand-in answers; a state file it cannot use ends it
  # with a message saying why.
  launch_stand_in build/default/tools/stand-in/norvanta-stand-in "$service" "$port" || exit 1
  set -a; . "$service/stand-in.env"; set +a
  echo "${NORVANTA_API_ORIGIN_AUSTRALIA##*:}" >"$service/port"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # Xvfb picks a free display itself and names it once it listens.
  setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 1 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "run: the virtual display did not start" >&2; exit 1; }
  export DISPLAY=":$(cat "$work/display")"
fi
# The devices get runtime folders of their own, so a Wayland socket named relative to the
# desktop's runtime folder is named by its full path.
if [ -n "${WAYLAND_DISPLAY:-}" ] && [ "${WAYLAND_DISPLAY#/}" = "$WAYLAND_DISPLAY" ]; then
  export WAYLAND_DISPLAY="${XDG_RUNTIME_DIR:-/run/user/$(id -u)}/$WAYLAND_DISPLAY"
fi

# Without a camera the parent's scanner reads the images in this folder: save a screenshot of the
# child device's QR code there.
camera="${NORVANTA_CAMERA_IMAGES:-$data/camera}"
mkdir -p "$camera"

# One device: its home in the data folder and a runtime folder of its own for this run, so no
# item of one device reaches the other and the session token is still there next time (without
# gnome-keyring the keychain keeps items in the process's memory instead, and the parent signs in
# again).
start_device() {
  local number=$1 place=$2
  shift 2
  local name="Norvanta device $number" geometry=()
  # One device keeps the name its caller gave it (the tours name theirs).
  [ "$devices" = 1 ] && name="${NORVANTA_DEVICE_NAME:-$name}"
  [ -n "$place" ] && geometry=(-qwindowgeometry "$place")
  launch_device "$app" "$data/device-$number" "$work/device-$number" "$name" "$camera" \
    ${geometry[@]+"${geometry[@]}"} "$@"
}

if [ "$devices" = 1 ]; then
  start_device 1 "" "$@"
  if [ -n "$xvfb" ]; then
    echo "run: the application is on the virtual display $DISPLAY:"
    echo "run:   see it:   xwd -display $DISPLAY -root -silent | python3 $PWD/tools/xwd-to-png.py screen.png"
  fi
  status=0
  wait "${device_pids[0]}" || status=$?
  exit "$status"
fi

# Phone-sized windows (the application's own size), side by side with a gap between them.
start_device 1 390x844+0+0 "$@"
start_device 2 390x844+410+0 "$@"
echo "run: two devices against one stand-in: choose Parent in the left window and Child in the right"
echo "run: one; each window's title then names its role. The parent's scanner reads QR images from"
echo "run:   $camera"
if [ -n "$xvfb" ]; then
  echo "run: both windows are on the virtual display $DISPLAY (no window of this desktop shows it):"
  echo "run:   see it:   xwd -display $DISPLAY -root -silent | python3 $PWD/tools/xwd-to-png.py screen.png"
  echo "run:   drive it: DISPLAY=$DISPLAY xdotool search --name 'Norvanta — child' windowfocus --sync key Tab"
  echo "run:             DISPLAY=$DISPLAY xdotool mousemove 195 420 click 1   (a tap in the left window)"
fi
# Ends when either device closes; the trap then closes the other.
wait -n "${device_pids[@]}" || true
