# Shared by the keyboard tours: a virtual display of our own, the application started on it in a
# fresh home against the local stand-in, and the steps' helpers (key, type, shot). Sourced, with
# $out set to the folder that receives a screenshot per step and the application's log.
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

