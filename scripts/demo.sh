#!/usr/bin/env bash
# Installs what the Linux build needs and is missing, builds the modules and
# the demo, and runs the demo: scripts/demo.sh [picture path]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh build
bash scripts/build.sh build --target kvzdemo
export KVZ_MODULE_DIR="$PWD/build/modules"
if [ -z "${DISPLAY:-}" ]; then export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy}; fi
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
mkdir -p out
./build/demo/kvzdemo "${1:-$PWD/out/demo.png}"
