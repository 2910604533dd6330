#!/usr/bin/env bash
# Installs what the benchmarks need and is missing, builds, and runs every
# benchmark of bench/ (each prints its ratios or figures), each program
# pinned to one core, the last one unless KVZ_BENCH_CPU names another:
#   scripts/bench.sh [benchmark filter]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh bench
bash scripts/build.sh build -DKVZ_BENCH=ON
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy KVZ_MODULE_DIR="$PWD/build/modules"
# One core: a program moved between cores mid-run loses its caches.
pin=()
if command -v taskset >/dev/null; then pin=(taskset -c "${KVZ_BENCH_CPU:-$(($(nproc) - 1))}"); fi
for b in build/bench/bench_*; do
    [ -x "$b" ] || continue
    echo "== $(basename "$b")"
    if [ $# -gt 0 ]; then "${pin[@]}" "$b" --benchmark_filter="$1"; else "${pin[@]}" "$b"; fi
done
