#!/usr/bin/env bash
# Builds the game and starts it on the generated placeholder content.
# Without a display: xvfb-run -a bash tools/play.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGAME_TESTS=OFF -DGAME_BENCH=OFF
cmake --build build -j "$(nproc)"
exec ./build/greygoo "$@"
