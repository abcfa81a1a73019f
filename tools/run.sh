#!/usr/bin/env bash
# Installs what is missing, builds the application with the default preset and runs it.
# Without a display (no DISPLAY, no WAYLAND_DISPLAY) it runs on a virtual X server.
# Arguments are passed on to the application.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target norvanta norvanta-stand-in

app="build/default/src/app/norvanta"

# ---- The REST service ----
# By default a local stand-in serves every endpoint on 127.0.0.1 with a CA of its own, and the
# application is pointed at it through its settings. NORVANTA_STAND_IN=0 skips it, so the
# application uses the origins it was built with or those in NORVANTA_API_ORIGIN_*.
work=$(mktemp -d)
stand_in=""
cleanup() {
  if [ -n "$stand_in" ]; then kill "$stand_in" 2>/dev/null || true; wait "$stand_in" 2>/dev/null || true; fi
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

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x1024x24" "$app" "$@"
else
  "$app" "$@"
fi
