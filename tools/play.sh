#!/usr/bin/env bash
# Builds the game and starts it on the generated placeholder content.
# Without a display: xvfb-run -a bash tools/play.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/play-build.sh
exec ./build/greygoo "$@"
