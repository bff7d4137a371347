#!/usr/bin/env bash
# Starts the game on a virtual X screen, lets the logos run out, takes a
# screenshot of the main menu into the test output and checks that the
# play button shows and that the start-up reached the window table.
# Usage: xvfb_main_menu.sh GAME OUTPUT_PNG
set -euo pipefail
game=$1
out=$2
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_DATA_HOME=$home
unset SDL_VIDEODRIVER
xwdfile=$home/screen.xwd

cat >"$home/shot.py" <<'PY'
import struct, sys, zlib

data = open(sys.argv[1], "rb").read()
header = struct.unpack(">25I", data[:100])
header_size, width, height = header[0], header[4], header[5]
bits_per_pixel, bytes_per_line, ncolors = header[11], header[12], header[19]
byte_order = header[7]
if bits_per_pixel != 32:
    sys.exit("unexpected %d bits per pixel" % bits_per_pixel)
pixels = data[header_size + ncolors * 12:]
rows = []
for y in range(height):
    row = bytearray(b"\0")
    line = pixels[y * bytes_per_line:y * bytes_per_line + width * 4]
    for x in range(width):
        b0, b1, b2, b3 = line[4 * x:4 * x + 4]
        r, g, b = (b2, b1, b0) if byte_order == 0 else (b1, b2, b3)
        row += bytes((r, g, b))
    rows.append(bytes(row))

def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)

png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(b"".join(rows))) + chunk(b"IEND", b"")
open(sys.argv[2], "wb").write(png)

# The play button, centred at the top of the menu, is green.
def pixel(x, y):
    row = rows[y]
    return row[1 + 3 * x:4 + 3 * x]
r, g, b = pixel(width // 2 - 60, 230)
if not (g > 150 and g > r + 40):
    sys.exit("no play button at the top of the main menu: %d %d %d" % (r, g, b))
PY

# Four logos of four seconds of game time, then the menu fades in; a busy
# machine (or a sanitizer build) plays them slower than real time, so look
# again until the menu shows. Ten minutes only bound a hang.
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  "$1" >"$3/game.log" 2>&1 &
  pid=$!
  sleep 18
  for attempt in $(seq 1 300); do
    kill -0 $pid 2>/dev/null || break
    xwd -root -silent >"$2"
    if python3 "$3/shot.py" "$2" "$4" 2>"$3/shot.err"; then break; fi
    sleep 2
  done
  kill -TERM $pid
  wait $pid || true
' _ "$game" "$xwdfile" "$home" "$out"

python3 "$home/shot.py" "$xwdfile" "$out"

log=$home/harrowgames/morselworld2/debugfile.txt
grep -q "^Add All Windows$" "$log" || { echo "start-up did not reach the window table"; exit 1; }
grep -q "^Delete Manager$" "$log" || { echo "no clean shut-down"; exit 1; }
