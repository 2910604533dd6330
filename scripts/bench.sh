#!/usr/bin/env bash
# Installs what the benchmarks need and is missing, builds, and runs every
# benchmark of bench/ (each prints its ratios or figures):
#   scripts/bench.sh [benchmark filter]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh bench
bash scripts/build.sh build -DKVZ_BENCH=ON
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy KVZ_MODULE_DIR="$PWD/build/modules"
for b in build/bench/bench_*; do
    [ -x "$b" ] || continue
    echo "== $(basename "$b")"
    if [ $# -gt 0 ]; then "$b" --benchmark_filter="$1"; else "$b"; fi
done
