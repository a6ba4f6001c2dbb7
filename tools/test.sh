#!/usr/bin/env bash
# Checks the layering, installs, builds and runs every test suite (headless).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/check_layers.sh
bash tools/setup.sh
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
cd build && ctest --output-on-failure -j"$(nproc)"
