# Starting and stopping what a build made: the stand-in for the REST service and devices of the
# application, each in a home of its own. Sourced by the scripts that run the application
# (tools/run.sh and the keyboard tours); it builds nothing and installs nothing.
#
# Settings, read at each call:
#   launch_prefix   what the messages start with (default "launch")
#   launch_session  "own": the stand-in runs in a session of its own (setsid), out of the
#                   terminal's foreground process group, so that a Ctrl-C there reaches only the
#                   script, which then stops it in its order; otherwise it gets the Ctrl-C too
#   launch_env      an array of NAME=value settings added to each device's environment
# shellcheck shell=bash
stand_in="" stand_in_state="" device=""
device_pids=() device_pid_files=()

# launch_stand_in STAND_IN SERVICE_DIR [PORT [OPTION...]]
# Starts the stand-in binary STAND_IN with its state, CA and settings in SERVICE_DIR, on PORT
# (default 0: a free one), with the further OPTIONs (--token-ttl 60, say), and waits until it
# answers, which for a large state file takes a while: as long as it runs. Afterwards $stand_in is
# its process and SERVICE_DIR/stand-in.env holds the application's settings (NAME=value lines).
# Returns 1, having said why, when it ended instead.
launch_stand_in() {
  local binary=$1 service=$2 port=${3:-0} waited=0 status=0 session=()
  shift $(($# < 3 ? $# : 3))
  [ "${launch_session:-}" != own ] || session=(setsid)
  mkdir -m 700 -p "$service"
  rm -f "$service/stand-in.env"
  stand_in_state="$service/state.json"
  ${session[@]+"${session[@]}"} "$binary" --port "$port" --state-file "$stand_in_state" \
    --ca-out "$service/ca.pem" --env-out "$service/stand-in.env" "$@" &
  stand_in=$!
  until [ -f "$service/stand-in.env" ]; do
    if ! kill -0 "$stand_in" 2>/dev/null; then
      wait "$stand_in" || status=$?
      stand_in=""
      echo "${launch_prefix:-launch}: the stand-in did not start (exit status $status; see above)" >&2
      return 1
    fi
    sleep 0.1
    waited=$((waited + 1))
    [ "$waited" != 30 ] ||
      echo "${launch_prefix:-launch}: the stand-in is still loading $stand_in_state; waiting for it" >&2
  done
}

# stop_stand_in: SIGTERM, on which the stand-in writes its last change to its state file; says so
# when it could not, or ended otherwise (143: killed by the signal before it took it, while it
# had nothing to keep yet).
stop_stand_in() {
  [ -n "${stand_in:-}" ] || return 0
  kill "$stand_in" 2>/dev/null || true
  local status=0
  wait "$stand_in" 2>/dev/null || status=$?
  case "$status" in
    0 | 143) ;;
    1) echo "${launch_prefix:-launch}: the stand-in could not keep its last change in $stand_in_state (see above)" >&2 ;;
    *) echo "${launch_prefix:-launch}: the stand-in ended with exit status $status" >&2 ;;
  esac
  stand_in=""
}

# launch_device APP ROOT RUNTIME NAME CAMERA [ARG...]
# Starts the application binary APP with the arguments ARG as one device: its home (defaults
# store, saved VPN configuration, keychain files) in ROOT/home, a runtime folder RUNTIME, the
# device name NAME and the scanner's image folder CAMERA, in a D-Bus session of its own with a
# gnome-keyring in it whose files live in that home, unlocked with the device's password (made at
# its first start and kept in ROOT), so no item of one device reaches another. Without
# gnome-keyring the keychain keeps items in the process's memory.
# The device runs in a process group of its own, whose id is left in $device and added to the
# array device_pids; the application's own process id is written to RUNTIME/application.pid,
# whose name is added to device_pid_files: stop_devices stops them in order. The group's leader
# ends with the application's exit status.
launch_device() {
  local app=$1 root=$2 runtime=$3 name=$4 camera=$5
  shift 5
  local keyring=no
  if command -v dbus-run-session >/dev/null && command -v gnome-keyring-daemon >/dev/null; then keyring=yes; fi
  mkdir -m 700 -p "$root/home" "$runtime"
  rm -f "$runtime/application.pid"
  if [ ! -s "$root/keyring-password" ]; then
    (umask 077; od -An -N16 -tx1 /dev/urandom | tr -d ' \n' >"$root/keyring-password")
  fi
  setsid env -u DBUS_SESSION_BUS_ADDRESS -u GNOME_KEYRING_CONTROL -u SSH_AUTH_SOCK \
    HOME="$root/home" XDG_RUNTIME_DIR="$runtime" XDG_DATA_HOME="$root/home/.local/share" \
    XDG_CONFIG_HOME="$root/home/.config" XDG_CACHE_HOME="$root/home/.cache" \
    NORVANTA_DEVICE_NAME="$name" NORVANTA_CAMERA_IMAGES="$camera" \
    ${launch_env[@]+"${launch_env[@]}"} \
    KEYRING="$keyring" KEYRING_PASSWORD="$(cat "$root/keyring-password")" \
    APPLICATION_PID_FILE="$runtime/application.pid" \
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
      pid_file=$APPLICATION_PID_FILE
      unset KEYRING_PASSWORD KEYRING APPLICATION_PID_FILE
      # The application runs as a child of this shell, its process id in the pid file, so that a
      # stop reaches it first and alone, and the keyring and D-Bus end after it.
      "$@" &
      app=$!
      trap "kill -TERM $app 2>/dev/null" TERM HUP
      echo "$app" >"$pid_file"
      status=0
      wait "$app" || status=$?
      # A signal to this shell ends the wait early: the application is waited for all the same.
      while kill -0 "$app" 2>/dev/null; do status=0; wait "$app" || status=$?; done
      [ -n "${daemon:-}" ] && kill "$daemon" 2>/dev/null
      exit "$status"
    ' device-session "$app" "$@" &
  device=$!
  device_pids+=("$device")
  device_pid_files+=("$runtime/application.pid")
}

# stop_devices: stops every device launch_device started, all at once: SIGTERM to each
# application alone, which closes its window and ends as a person's quit would, while whatever
# it talks to (the stand-in, the display) is still there. Whatever is left of a device's session
# (its keyring daemon, its D-Bus) ends with the application; a device still running after 10 s is
# killed with its whole session. A device that ends with a failing status says so.
stop_devices() {
  local i pid app left=() status
  for i in "${!device_pids[@]}"; do
    pid=${device_pids[$i]}
    # A process group outlives its leader when that is killed alone: a group with nothing left
    # in it has nothing to stop.
    kill -0 -- "-$pid" 2>/dev/null || continue
    app=$(cat "${device_pid_files[$i]}" 2>/dev/null || true)
    # The application alone while it is still in that group (its number is no other process's);
    # before it has started, or once it has gone, whatever is left of the session.
    if [ -n "$app" ] && [ "$(ps -o pgid= -p "$app" 2>/dev/null | tr -d ' ')" = "$pid" ]; then
      kill -TERM "$app" 2>/dev/null || true
    else
      kill -TERM -- "-$pid" 2>/dev/null || true
    fi
  done
  for _ in $(seq 1 100); do
    left=()
    for pid in ${device_pids[@]+"${device_pids[@]}"}; do kill -0 -- "-$pid" 2>/dev/null && left+=("$pid"); done
    [ "${#left[@]}" = 0 ] && break
    sleep 0.1
  done
  for pid in ${left[@]+"${left[@]}"}; do
    echo "${launch_prefix:-launch}: device session $pid did not end within 10 s of being asked to; killing it" >&2
    kill -KILL -- "-$pid" 2>/dev/null || true
  done
  # A device that ends with a failing status (or by a signal: 128 and its number) says so; one
  # that has ended already was reaped, and reports nothing here, by the wait that saw it end.
  for i in "${!device_pids[@]}"; do
    status=0
    wait "${device_pids[$i]}" 2>/dev/null || status=$?
    [ "$status" = 0 ] || [ "$status" = 127 ] ||
      echo "${launch_prefix:-launch}: device $((i + 1)) ended with exit status $status" >&2
  done
  device_pids=() device_pid_files=() device=""
}
