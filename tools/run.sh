#!/usr/bin/env bash
# Installs what is missing, builds the application with the default preset and runs it.
# Without a display (no DISPLAY, no WAYLAND_DISPLAY) it runs on a virtual X server.
# Arguments are passed on to the application.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target norvanta

app="build/default/src/app/norvanta"

# ---- Local services the application talks to ----
# (none yet: the local stand-in for the REST service is started here, its address exported to
# the application's environment, and stopped by the trap below when the application ends)
cleanup() {
  :
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x1024x24" "$app" "$@"
else
  "$app" "$@"
fi
