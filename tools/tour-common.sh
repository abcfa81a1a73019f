# Shared by the keyboard tours: a virtual display of our own, the application started on it in a
# fresh home against the local stand-in, and the steps' helpers (key, type, shot). Sourced, with
# $out set to the folder that receives a screenshot per step and the application's log.
# Optional, set before sourcing: tour_app_env, an array of NAME=value pairs added to the
# application's environment, and tour_app_args, an array of arguments passed on to it.
# shellcheck shell=bash
work=$(mktemp -d)
xvfb="" runner=""
cleanup() {
  [ -n "$runner" ] && { pkill -TERM -P "$runner" 2>/dev/null || true; kill "$runner" 2>/dev/null || true; }
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display of our own.
Xvfb -displayfd 3 -screen 0 600x900x24 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 1 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"

# A fresh installation: stored settings, keychain and the stand-in's state start empty.
env HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" NORVANTA_RUN_DATA="$work/run" \
  ${tour_app_env[@]+"${tour_app_env[@]}"} \
  tools/run.sh ${tour_app_args[@]+"${tour_app_args[@]}"} >"$out/app.log" 2>&1 &
runner=$!
window=$(xdotool search --sync --onlyvisible --name '^Norvanta$' | head -1)
xdotool windowfocus "$window"
sleep 1

shot() {
  xwd -root -silent | python3 tools/xwd-to-png.py "$out/$1.png"
  echo "$out/$1.png"
}
key() { for k in "$@"; do xdotool key "$k"; sleep 0.4; done; }
type() { xdotool type --delay 30 "$1"; sleep 0.3; }

# The value of one of the stand-in's settings (NORVANTA_CA_FILE, NORVANTA_API_ORIGIN_...), as the
# log shows it at start.
stand_in_setting() { sed -n "s/^$1=//p" "$out/app.log" | head -1; }
# Waits (up to $2 seconds, default 10) until at least $3 lines (default 1) of the log match the
# pattern $1; log_count tells how many match now.
log_count() { grep -cE "$1" "$out/app.log" || true; }
wait_log() {
  for _ in $(seq 1 $((${2:-10} * 10))); do [ "$(log_count "$1")" -ge "${3:-1}" ] && return 0; sleep 0.1; done
  echo "tour: no log line matched '$1'" >&2
  return 1
}
