#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs every test, headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
export XDG_DATA_HOME="$(mktemp -d)"
trap 'rm -rf "$XDG_DATA_HOME"' EXIT

jobs=$(nproc)
CC=clang CXX=clang++ cmake -S . -B build-test -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug -DGAME_SANITIZE=ON -DGAME_BENCH=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g"
cmake --build build-test -j "$jobs"
ctest --test-dir build-test --output-on-failure -j "$jobs"

# The build players run: start-up, the main menu, a level and a quit,
# headless, its log read for errors.
unset SDL_VIDEODRIVER SDL_AUDIODRIVER SDL_RENDER_DRIVER
bash tools/play-check.sh
