#!/usr/bin/env bash
# Builds the game as players run it (tools/play-build.sh) and plays it on a
# virtual X screen: start-up, the main menu, the first level through the
# menus' buttons, and a quit as closing the window does. Fails when the run
# does not get through, does not shut down cleanly, or logs an error.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/play-build.sh

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
out=build/play-check
mkdir -p "$out"
log=$out/game.log

status=0
(
  export XDG_DATA_HOME=$home GREYGOO_EXIT_AT=level
  unset SDL_VIDEODRIVER SDL_AUDIODRIVER SDL_RENDER_DRIVER
  # Ten minutes only bound a hang; the road itself counts game ticks.
  timeout -k 10 600 xvfb-run -a -s "-screen 0 1024x768x24" ./build/greygoo
) >"$log" 2>&1 || status=$?

debug=$home/harrowgames/morselworld2/debugfile.txt
[ -f "$debug" ] && cp "$debug" "$out/debugfile.txt"

fail() {
  echo "play check: $1 (game log: $log)"
  tail -n 40 "$log"
  exit 1
}
[ "$status" -eq 0 ] || fail "the game exited with status $status"
grep -q "the first level played" "$log" || fail "the first level was not reached"
[ -f "$debug" ] || fail "no debug log"
grep -q "^Delete Manager$" "$debug" || fail "no clean shut-down"

# Lines that speak of a fault: content the game looks for and lacks, a
# script that fails, a stub reached, a sanitizer or an assertion. No
# controller attached is no fault.
errors=$(grep -n -i -E '\b(errors?|failed|cannot|can.t|not found|missing|invalid|assert(ion)?|abort(ed)?|sanitizer|segmentation)\b|!!!' \
  "$log" "$debug" | grep -v -E 'GREYGOO_EXIT_AT' || true)
[ -z "$errors" ] || fail "the log speaks of faults:
$errors"
echo "play check: start-up, main menu, the first level and a clean quit on the play build"
