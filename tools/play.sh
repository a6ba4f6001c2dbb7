#!/usr/bin/env bash
# Installs, builds and starts the game on the bundled data (data/ is the current folder).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cd data && exec ../build/game/zefowin
