#!/usr/bin/env bash
# Sets up what the game needs (quick when it is already there) and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh play
exec bash tools/run.sh
