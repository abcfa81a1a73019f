#!/usr/bin/env bash
# Runs the application on a virtual display, against the local stand-in, in a fresh home, and
# drives it from the keyboard alone through every screen built so far: the role choice, the
# region, sign-in, account creation, the dashboard's stand-in, sign-out, a failed sign-in with its
# alert, and the join-family sheet. After each step it saves a screenshot to <outdir> (default
# build/keyboard-tour), named for the step, so a person can check focus and result.
# Usage: tools/keyboard-tour.sh [outdir]
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-build/keyboard-tour}")"
mkdir -p "$out"
tools/setup.sh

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

# A fresh installation: stored settings and keychain start empty.
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" tools/run.sh >"$out/app.log" 2>&1 &
runner=$!
window=$(xdotool search --sync --onlyvisible --name '^Norvanta$' | head -1)
xdotool windowfocus "$window"
sleep 1

shot() {
  xwd -root -silent >"$work/shot.xwd"
  python3 - "$work/shot.xwd" "$out/$1.png" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
h = struct.unpack('>25I', data[:100])
header, width, height, bpp, bpl, ncolors = h[0], h[4], h[5], h[11], h[12], h[19]
start, n = header + 12 * ncolors, bpp // 8
rows = bytearray()
for y in range(height):
    line = data[start + y * bpl: start + y * bpl + width * n]
    rows += b'\0' + bytes(c for x in range(width) for c in (line[n*x+2], line[n*x+1], line[n*x]))
chunk = lambda t, d: struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d))
open(sys.argv[2], 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
                              + chunk(b'IDAT', zlib.compress(bytes(rows))) + chunk(b'IEND', b''))
PY
  echo "$out/$1.png"
}
key() { for k in "$@"; do xdotool key "$k"; sleep 0.4; done; }
type() { xdotool type --delay 30 "$1"; sleep 0.3; }

key Tab;                              shot 01-role-parent-card-focused
key Tab shift+Tab space; sleep 0.6;   shot 02-region
key Tab Tab space Tab Tab;            shot 03-newzealand-chosen-continue-focused
key Return; sleep 1.2;                shot 04-sign-in-email-focused
key Tab Tab Tab; key space; sleep 0.8; shot 05-account-creation-name-focused
type "Pat Lee"; key Tab; type "pat@example.com"; key Tab; type "0412345678"; key Tab
type "secret12!"; key Tab; type "secret12!"; key Tab
shot 06-create-account-focused
key Return; sleep 2;                  shot 07-dashboard
key Tab;                              shot 08-sign-out-focused
key space; sleep 1;                   shot 09-signed-out
type "pat@example.com"; key Tab; type "wrong"; key Return; sleep 0.5
shot 10-return-in-password-does-nothing
key Tab Tab Return; sleep 1.5;        shot 11-alert
key Escape; sleep 0.6;                shot 12-alert-closed-sign-in-focused
key Tab Tab space; sleep 0.8;         shot 13-join-family-close-focused
key Escape; sleep 0.6;                shot 14-join-family-closed
echo "requests the stand-in saw:"; grep -E '^\[StandIn\]' "$out/app.log" || true
