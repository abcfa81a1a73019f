#!/usr/bin/env bash
# Installs what is missing, builds the application with the default preset and runs it.
# Without a display (no DISPLAY, no WAYLAND_DISPLAY) it runs on a virtual X server.
# Arguments are passed on to the application.
#
# tools/run.sh --two-devices starts two instances against the one stand-in, as two devices (say
# a parent's phone and a child's tablet): each has a home, data folder (defaults store, saved VPN
# configuration) and keychain (a gnome-keyring in a D-Bus session of its own) that the other
# never sees, all thrown away when the script ends. Their windows open side by side, each titled
# by the role chosen in it ("Norvanta — parent", "Norvanta — child"); on a virtual display the
# script prints how to look at it and drive it.
set -euo pipefail
cd "$(dirname "$0")/.."

devices=1
if [ "${1:-}" = "--two-devices" ]; then
  devices=2
  shift
fi

tools/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target norvanta norvanta-stand-in

app="build/default/src/entry/norvanta"

# ---- The REST service ----
# By default a local stand-in serves every endpoint on 127.0.0.1 with a CA of its own, and the
# application is pointed at it through its settings. NORVANTA_STAND_IN=0 skips it, so the
# application uses the origins it was built with or those in NORVANTA_API_ORIGIN_*.
work=$(mktemp -d)
stand_in=""
xvfb=""
device_pids=()
cleanup() {
  # Each device runs in a process group of its own (see start_device): end the whole group.
  for pid in "${device_pids[@]}"; do kill -- "-$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  if [ -n "$stand_in" ]; then kill "$stand_in" 2>/dev/null || true; wait "$stand_in" 2>/dev/null || true; fi
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

if [ "${NORVANTA_STAND_IN:-1}" != "0" ]; then
  build/default/tools/stand-in/norvanta-stand-in --ca-out "$work/ca.pem" --env-out "$work/stand-in.env" &
  stand_in=$!
  # The settings file appears only once the stand-in answers.
  for _ in $(seq 1 100); do
    [ -f "$work/stand-in.env" ] && break
    kill -0 "$stand_in" 2>/dev/null || { echo "run: the stand-in did not start" >&2; exit 1; }
    sleep 0.1
  done
  [ -f "$work/stand-in.env" ] || { echo "run: the stand-in did not answer in time" >&2; exit 1; }
  set -a; . "$work/stand-in.env"; set +a
fi

if [ "$devices" = 1 ]; then
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1280x1024x24" "$app" "$@"
  else
    "$app" "$@"
  fi
  exit
fi

# ---- Two devices ----
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # Xvfb picks a free display itself and names it once it listens.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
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
mkdir -p "$work/camera"
keyring=no
if command -v dbus-run-session >/dev/null && command -v gnome-keyring-daemon >/dev/null; then keyring=yes; fi

# One device: a fresh home, data folder and runtime folder, a D-Bus session of its own and in it
# a gnome-keyring unlocked with a password made for this run, so no item of one device reaches
# the other (without gnome-keyring the keychain keeps items in the process's memory instead).
start_device() {
  local name=$1 place=$2
  shift 2
  local root="$work/$name"
  mkdir -m 700 -p "$root/home" "$root/runtime"
  setsid env -u DBUS_SESSION_BUS_ADDRESS -u GNOME_KEYRING_CONTROL -u SSH_AUTH_SOCK \
    HOME="$root/home" XDG_RUNTIME_DIR="$root/runtime" XDG_DATA_HOME="$root/home/.local/share" \
    XDG_CONFIG_HOME="$root/home/.config" XDG_CACHE_HOME="$root/home/.cache" \
    NORVANTA_DEVICE_NAME="$name" NORVANTA_CAMERA_IMAGES="$work/camera" \
    KEYRING="$keyring" KEYRING_PASSWORD="$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')" \
    dbus-run-session -- sh -c '
      if [ "$KEYRING" = yes ]; then
        printf %s "$KEYRING_PASSWORD" |
          gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
        daemon=$!
        # A request before the daemon owns the name would start a second, locked keyring.
        for _ in $(seq 1 200); do
          dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
            grep -q "boolean true" && break
          sleep 0.05
        done
      fi
      unset KEYRING_PASSWORD
      status=0
      "$@" || status=$?
      [ -n "${daemon:-}" ] && kill "$daemon" 2>/dev/null
      exit "$status"
    ' device-session "$app" -qwindowgeometry "$place" "$@" &
  device_pids+=($!)
}

# Phone-sized windows (the application's own size), side by side with a gap between them.
start_device "Norvanta device 1" 390x844+0+0 "$@"
start_device "Norvanta device 2" 390x844+410+0 "$@"
echo "run: two devices against one stand-in: choose Parent in the left window and Child in the right"
echo "run: one; each window's title then names its role. The parent's scanner reads QR images from"
echo "run:   $work/camera"
if [ -n "$xvfb" ]; then
  echo "run: both windows are on the virtual display $DISPLAY (no window of this desktop shows it):"
  echo "run:   see it:   xwd -display $DISPLAY -root -silent | python3 $PWD/tools/xwd-to-png.py screen.png"
  echo "run:   drive it: DISPLAY=$DISPLAY xdotool search --name 'Norvanta — child' windowfocus --sync key Tab"
  echo "run:             DISPLAY=$DISPLAY xdotool mousemove 195 420 click 1   (a tap in the left window)"
fi
# Ends when either device closes; the trap then closes the other.
wait -n "${device_pids[@]}" || true
