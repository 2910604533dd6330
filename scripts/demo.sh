#!/usr/bin/env bash
# Installs what is missing, builds, and runs the demo.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build
export KVZ_MODULE_DIR="$PWD/build/modules"
if [ -z "${DISPLAY:-}" ]; then export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy}; fi
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
mkdir -p out
./build/demo/kvzdemo "${1:-$PWD/out/demo.png}"
