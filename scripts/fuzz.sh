#!/usr/bin/env bash
# Configures a clang build with the fuzz targets, builds them with their
# seed corpus, and runs every target for a fixed number of inputs in each
# video depth: scripts/fuzz.sh [build folder] [inputs per run]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-fuzz}
runs=${2:-4000}
cmake -S . -B "$dir" -DKVZ_FUZZ=ON -DKVZ_BENCH=OFF \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang >/dev/null
cmake --build "$dir" -j "$(nproc)" --target kvz_fuzz
corpus="$dir/fuzz/corpus"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1
for target in map fpg palette png jpeg pcx bmp tga; do
    for bpp in 8 16 32; do
        echo "== fuzz $target, $bpp bits, $runs inputs"
        work=$(mktemp -d)
        # The PCX, BMP and TGA targets seed an empty folder themselves.
        if [ -d "$corpus/$target" ]; then cp "$corpus/$target"/* "$work"/; fi
        KVZ_FUZZ_BPP=$bpp "$dir/fuzz/kvz_fuzz_$target" -runs="$runs" -seed=1 \
            -max_len=8192 -rss_limit_mb=2048 -print_final_stats=1 "$work" 2>&1 | tail -n 4
        rm -rf "$work"
    done
done
# The FLI/FLC reader: its target starts from an empty corpus.
if cmake --build "$dir" -j "$(nproc)" --target fuzz_flic >/dev/null 2>&1; then
    echo "== fuzz flic, $runs inputs"
    work=$(mktemp -d)
    "$dir/fuzz/fuzz_flic" -runs="$runs" -seed=1 -max_len=8192 -rss_limit_mb=2048 \
        -print_final_stats=1 "$work" 2>&1 | tail -n 4
    rm -rf "$work"
fi
echo "fuzzing finished: no findings"
