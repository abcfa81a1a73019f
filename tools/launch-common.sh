# Starting what a build made: the stand-in for the REST service and one device of the
# application, each in a home of its own. Sourced by the scripts that run the application
# (the keyboard tours); it builds nothing and installs nothing.
# shellcheck shell=bash

# launch_stand_in STAND_IN SERVICE_DIR [PORT]
# Starts the stand-in binary STAND_IN with its state, CA and settings in SERVICE_DIR, on PORT
# (default 0: a free one), and waits until it answers, which for a large state file takes a while:
# as long as it runs. Afterwards $stand_in is its process and SERVICE_DIR/stand-in.env holds the
# application's settings (NAME=value lines). Returns 1, having said why, when it ended instead.
launch_stand_in() {
  local binary=$1 service=$2 port=${3:-0} waited=0 status=0
  mkdir -m 700 -p "$service"
  rm -f "$service/stand-in.env"
  "$binary" --port "$port" --state-file "$service/state.json" \
    --ca-out "$service/ca.pem" --env-out "$service/stand-in.env" &
  stand_in=$!
  until [ -f "$service/stand-in.env" ]; do
    if ! kill -0 "$stand_in" 2>/dev/null; then
      wait "$stand_in" || status=$?
      stand_in=""
      echo "launch: the stand-in did not start (exit status $status; see above)" >&2
      return 1
    fi
    sleep 0.1
    waited=$((waited + 1))
    [ "$waited" != 30 ] || echo "launch: the stand-in is still loading $service/state.json; waiting for it" >&2
  done
}

# stop_stand_in: SIGTERM, on which the stand-in writes its last change to its state file; says so
# when it could not, or ended otherwise.
stop_stand_in() {
  [ -n "${stand_in:-}" ] || return 0
  kill "$stand_in" 2>/dev/null || true
  local status=0
  wait "$stand_in" 2>/dev/null || status=$?
  case "$status" in
    0 | 143) ;;
    1) echo "launch: the stand-in could not keep its last change (see above)" >&2 ;;
    *) echo "launch: the stand-in ended with exit status $status" >&2 ;;
  esac
  stand_in=""
}

# launch_device APP ROOT RUNTIME NAME CAMERA [ARG...]
# Starts the application binary APP as one device: its home (defaults store, saved VPN
# configuration, keychain files) in ROOT/home, a runtime folder RUNTIME, the device name NAME and
# the scanner's image folder CAMERA, in a D-Bus session of its own with a gnome-keyring in it whose
# files live in that home, unlocked with the device's password (made at its first start and kept in
# ROOT), so no item of one device reaches another. Without gnome-keyring the keychain keeps items
# in the process's memory. The device runs in a process group of its own, whose id is left in
# $device: `kill -- -$device` ends all of it. Further NAME=value settings for the application go
# in the array launch_env, set before the call.
launch_device() {
  local app=$1 root=$2 runtime=$3 name=$4 camera=$5
  shift 5
  local keyring=no
  if command -v dbus-run-session >/dev/null && command -v gnome-keyring-daemon >/dev/null; then keyring=yes; fi
  mkdir -m 700 -p "$root/home" "$runtime"
  if [ ! -s "$root/keyring-password" ]; then
    (umask 077; od -An -N16 -tx1 /dev/urandom | tr -d ' \n' >"$root/keyring-password")
  fi
  setsid env -u DBUS_SESSION_BUS_ADDRESS -u GNOME_KEYRING_CONTROL -u SSH_AUTH_SOCK \
    HOME="$root/home" XDG_RUNTIME_DIR="$runtime" XDG_DATA_HOME="$root/home/.local/share" \
    XDG_CONFIG_HOME="$root/home/.config" XDG_CACHE_HOME="$root/home/.cache" \
    NORVANTA_DEVICE_NAME="$name" NORVANTA_CAMERA_IMAGES="$camera" \
    ${launch_env[@]+"${launch_env[@]}"} \
    KEYRING="$keyring" KEYRING_PASSWORD="$(cat "$root/keyring-password")" \
    dbus-run-session -- sh -c '
      if [ "$KEYRING" = yes ]; then
        # --unlock reads the password on stdin: it makes the "login" keyring with it at the first
        # run and unlocks the one kept in $XDG_DATA_HOME/keyrings afterwards.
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
      unset KEYRING_PASSWORD KEYRING
      status=0
      "$@" || status=$?
      [ -n "${daemon:-}" ] && kill "$daemon" 2>/dev/null
      exit "$status"
    ' device-session "$app" "$@" &
  device=$!
}
