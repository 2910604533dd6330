#!/usr/bin/env bash
# Replays every fuzz target's seed corpus, the kept regression inputs
# (fuzz/regressions) and the failing inputs of a local fuzzing run
# (build-fuzz/fuzz/findings, when present) through the targets built
# without libFuzzer, in 8, 16 and 32 bits (the FLI/FLC reader, the
# strings module's expression evaluator and the sound library's MIDI
# reader once, having no depth):
#   fuzz/replay.sh <folder of the replay programs> <source folder>
set -euo pipefail
bin=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

corpus="$work/corpus"
"$bin/kvz_replay_seeds" "$corpus" >/dev/null
mkdir -p "$corpus/png" "$corpus/jpeg"
"$bin/kvz_replay_png_seeds" "$corpus/png" >/dev/null
"$bin/kvz_replay_jpeg_seeds" "$corpus/jpeg" >/dev/null

extra=("$src/fuzz/regressions")
if [ -d "$src/build-fuzz/fuzz/findings" ]; then extra+=("$src/build-fuzz/fuzz/findings"); fi

for target in map fpg palette png jpeg pcx bmp tga fnt; do
    for bpp in 8 16 32; do
        # The PCX, BMP, TGA and FNT targets write their seeds into the empty
        # folder named first.
        first="$corpus/$target"
        if [ ! -d "$first" ]; then first="$work/$target-$bpp" && mkdir -p "$first"; fi
        if ! out=$(KVZ_FUZZ_BPP=$bpp "$bin/kvz_replay_$target" "$first" "${extra[@]}" 2>"$work/log"); then
            echo "== $target, $bpp bits: FAILED"
            tail -n 40 "$work/log"
            exit 1
        fi
        echo "== $target, $bpp bits: ${out##*$'\n'}"
    done
done
# The targets with no depth, when built: name and folders.
replay_solo() {
    local target=$1
    shift
    if [ ! -x "$bin/kvz_replay_$target" ]; then return 0; fi
    if ! out=$("$bin/kvz_replay_$target" "$@" 2>"$work/log"); then
        echo "== $target: FAILED"
        tail -n 40 "$work/log"
        exit 1
    fi
    echo "== $target: ${out##*$'\n'}"
}
replay_solo flic "${extra[@]}"
# The evaluator and the MIDI reader write their seeds into the empty
# folder named first.
mkdir -p "$work/eval" "$work/midi"
replay_solo eval "$work/eval" "${extra[@]}"
replay_solo midi "$work/midi" "${extra[@]}"
