#!/usr/bin/env bash
# Installs, builds and runs every test suite (headless).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
cd build && ctest --output-on-failure -j"$(nproc)"
