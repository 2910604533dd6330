#!/usr/bin/env bash
# Installs what the fuzz build needs and is missing (clang with libFuzzer),
# configures a clang build with the fuzz targets, builds them with their
# seed corpus, and runs every target for a given time in each video depth
# (once for the FLI/FLC reader and the strings module's expression
# evaluator, which have none), several runs at once:
#   scripts/fuzz.sh [build folder] [seconds per run] [parallel runs] [targets...]
# Defaults: build-fuzz, 60 seconds, 6 runs at once, every target; a
# relative build folder is one inside the checkout.  Each run's log goes
# to <build>/fuzz/logs/<target>-<bits>.log; an input that
# fails is written to <build>/fuzz/findings/ and the script exits with 1.
# The files of fuzz/regressions are read as a further corpus by every run.
# The configure output is kept in <build>/configure.log.
# With 0 seconds the targets do not fuzz: each runs every input of its seed
# corpus, of fuzz/regressions and of <build>/fuzz/findings (a campaign's,
# kept as they are) once and stops; logs and failing inputs go to
# <build>/fuzz/replay/, and any run that fails makes the script exit with 1.
# KVZ_JOBS limits the build's parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-fuzz}
secs=${2:-60}
jobs=${3:-6}
shift $(($# < 3 ? $# : 3))
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then targets=(map fpg palette png jpeg pcx bmp tga fnt flic eval); fi

bash scripts/setup.sh fuzz
# The targets with no video depth, and their programs.
solo_program() { case $1 in flic) echo fuzz_flic ;; eval) echo kvz_fuzz_eval ;; esac; }
export -f solo_program
build_targets=(kvz_fuzz)
for target in "${targets[@]}"; do
    program=$(solo_program "$target")
    if [ -n "$program" ]; then build_targets+=("$program"); fi
done
bash scripts/build.sh "$dir" -DKVZ_FUZZ=ON -DKVZ_BENCH=OFF -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
    --target "${build_targets[@]}"

root=$(pwd)
out="$(realpath -m "$dir")/fuzz"
extra=("$root/fuzz/regressions")
if [ "$secs" = 0 ]; then
    # A replay leaves a campaign's logs and findings alone and reads the
    # findings as inputs too.
    if [ -d "$out/findings" ] && ls "$out/findings"/* >/dev/null 2>&1; then extra+=("$out/findings"); fi
    logs="$out/replay/logs" findings="$out/replay/findings" runs="$out/replay/runs"
    rm -rf "$out/replay"
else
    logs="$out/logs" findings="$out/findings" runs="$out/runs"
    rm -rf "$logs" "$runs" "$findings"
fi
mkdir -p "$logs" "$findings" "$runs"

# One run: target and depth ("-" for a target with none).
run_one() {
    local target=$1 bpp=$2 exe work log program
    program=$(solo_program "$target")
    exe="$out/${program:-kvz_fuzz_$target}"
    work="$runs/$target-$bpp"
    log="$logs/$target-$bpp.log"
    mkdir -p "$work"
    # The PCX, BMP, TGA, FNT and evaluator targets seed an empty folder
    # themselves.
    if [ -d "$out/corpus/$target" ]; then cp "$out/corpus/$target"/* "$work"/; fi
    local max_len=8192
    if [ "$target" = fnt ]; then max_len=16384; fi
    # A replay reads every input whole (libFuzzer would cut the longer ones
    # to -max_len) and runs each once.
    local mode=(-max_total_time="$secs" -max_len="$max_len")
    if [ "$secs" = 0 ]; then mode=(-runs=0); fi
    local status=0
    KVZ_FUZZ_BPP=${bpp/-/8} "$exe" "${mode[@]}" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$findings/$target-$bpp-" "$work" "${extra[@]}" >"$log" 2>&1 || status=$?
    local units
    units=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
    local took
    took=$(grep -o 'Done [0-9]* runs in [0-9]* second' "$log" | grep -o 'in [0-9]*' | grep -o '[0-9]*' || true)
    local line name="$target, $bpp bits"
    if [ "$bpp" = - ]; then name=$target; fi
    if [ "$secs" = 0 ]; then
        local files
        files=$(grep -o 'seed corpus: files: [0-9]*' "$log" | grep -o '[0-9]*$' || true)
        line=$(printf '== %s: %s inputs replayed in %s s, exit %s' "$name" "${files:-?}" "${took:-?}" "$status")
    else
        line=$(printf '== %s: %s inputs in %s s, exit %s' "$name" "${units:-?}" "${took:-?}" "$status")
    fi
    if [ "$status" != 0 ]; then
        : >"$logs/$target-$bpp.failed"
        # A replay shows why, in one piece among the parallel runs' lines.
        if [ "$secs" = 0 ] && [ -s "$log" ]; then line+=$'\n'$(tail -n 40 "$log" | sed 's/^/    /'); fi
    fi
    printf '%s\n' "$line"
    return 0
}
export -f run_one
export out secs logs findings runs
# One folder a line: the folders' paths may hold spaces.
extra_list=$(printf '%s\n' "${extra[@]}")
export extra_list
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1

for target in "${targets[@]}"; do
    if [ -n "$(solo_program "$target")" ]; then echo "$target -"; else printf '%s 8\n%s 16\n%s 32\n' "$target" "$target" "$target"; fi
done | xargs -P "$jobs" -L 1 bash -c 'mapfile -t extra <<<"$extra_list"; run_one "$0" "$1"'

status=0
if ls "$findings"/* >/dev/null 2>&1; then
    echo "fuzzing found failing inputs:"
    ls -l "$findings"
    status=1
fi
if ls "$logs"/*.failed >/dev/null 2>&1; then
    echo "runs that failed (logs in $logs):"
    ls "$logs"/*.failed | sed 's|.*/||; s|\.failed$||; s/^/    /'
    status=1
fi
if [ $status != 0 ]; then exit 1; fi
if [ "$secs" = 0 ]; then echo "replay finished: every input passed"; else echo "fuzzing finished: no findings"; fi
