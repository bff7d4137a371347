#!/usr/bin/env bash
# Builds the game as players run it (the default compiler, RelWithDebInfo,
# no tests) into build/. tools/play.sh starts it; tools/play-check.sh plays
# a level on it headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGAME_TESTS=OFF -DGAME_BENCH=OFF
cmake --build build -j "$(nproc)"
