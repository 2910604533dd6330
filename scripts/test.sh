#!/usr/bin/env bash
# Installs what the tests need and is missing, builds, and runs every test:
# the plain build, then the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the fuzz targets built with clang and
# run once over their seeds and kept inputs, then the Windows build under
# Wine.  Every
# build runs even when one before it failed.  Each step prints its name and
# how long it took (and a line every 20 s while it prints nothing else);
# each build's output is also kept in <build>/test.log.  The end prints, for
# each build, the tests passed and failed and the time, and last their sum
# as "N passed, N failed".  Exits with 1 when anything failed.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
jobs=$(nproc)
begin=$SECONDS

took() {
    local s=$1
    if [ "$s" -ge 60 ]; then printf '%d min %02d s' $((s / 60)) $((s % 60)); else printf '%d s' "$s"; fi
}

# Copies a step's output to the terminal and to a log; after 20 s without
# a line it says that the step is still running.
relay() {
    local name=$1 log=$2 line pending="" start=$SECONDS
    while :; do
        if IFS= read -r -t 20 line; then
            printf '%s\n' "$pending$line"
            printf '%s\n' "$pending$line" >>"$log"
            pending=""
        elif [ $? -gt 128 ]; then
            pending+=$line
            echo "   ($name still running, $(took $((SECONDS - start))))"
        else
            if [ -n "$pending$line" ]; then
                printf '%s\n' "$pending$line"
                printf '%s\n' "$pending$line" >>"$log"
            fi
            break
        fi
    done
}

# step <name> <log> <command...>: one step, its name, its output, its time.
step() {
    local name=$1 log=$2 start=$SECONDS status=0
    shift 2
    echo "== $name"
    "$@" 2>&1 | relay "$name" "$log" || status=${PIPESTATUS[0]}
    if [ "$status" = 0 ]; then
        echo "== $name: done in $(took $((SECONDS - start)))"
    else
        echo "== $name: FAILED (exit $status) after $(took $((SECONDS - start)))"
    fi
    return "$status"
}

step "set-up" /dev/null bash scripts/setup.sh test || exit 1

# record <label> <seconds> <status> <log>: one build's summary row.
total_passed=0 total_failed=0 summary=()
record() {
    local label=$1 secs=$2 status=$3 log=$4 passed=0 failed=0 note=""
    # ctest's "N% tests passed, F tests failed out of M"
    while read -r f m; do
        passed=$((passed + m - f)) failed=$((failed + f))
    done < <(sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\).*/\1 \2/p' "$log")
    # scripts/fuzz.sh's replay: "== <target>[, <bits> bits]: N inputs replayed
    # in S s, exit E", a line a run
    local replayed
    replayed=$(grep -c '^== .* inputs replayed in .*, exit 0$' "$log")
    passed=$((passed + replayed))
    failed=$((failed + $(grep -c '^== .* inputs replayed in .*, exit [1-9][0-9]*$' "$log")))
    local equal differ
    equal=$(grep -c "demo's .* equals the Linux demo's" "$log")
    differ=$(grep -c "demo's .* differs from the Linux demo's" "$log")
    if [ $((equal + differ)) -gt 0 ]; then note="; $equal of $((equal + differ)) demo pictures equal"; fi
    if [ "$status" != 0 ] && [ "$failed" = 0 ]; then
        # A failure ctest did not count: the build, or the pictures.
        failed=1
        [ "$differ" -gt 0 ] || note+="; the build or a run failed, see $log"
    fi
    total_passed=$((total_passed + passed)) total_failed=$((total_failed + failed))
    summary+=("$(printf '   %-10s %5d passed, %d failed, %s%s' "$label" "$passed" "$failed" "$(took "$secs")" "$note")")
}

# The plain build.
start=$SECONDS status=0
mkdir -p build && : >build/test.log
step "plain build" build/test.log bash scripts/build.sh build &&
    step "plain tests" build/test.log bash -c "cd build && ctest --output-on-failure -j $jobs" || status=1
record plain $((SECONDS - start)) $status build/test.log

# The sanitizer build.  Leaks fail its run, in every test whatever its own
# settings say (LSAN_OPTIONS is read after ASAN_OPTIONS), except the
# suppressed ones (the path quoted, as the checkout's may hold a space).
start=$SECONDS status=0
mkdir -p build-asan && : >build-asan/test.log
step "sanitizer build" build-asan/test.log bash scripts/build.sh build-asan -DKVZ_SANITIZE=ON -DKVZ_BENCH=OFF &&
    step "sanitizer tests" build-asan/test.log env LSAN_OPTIONS="detect_leaks=1:suppressions='$PWD/scripts/lsan.supp'" \
        bash -c "cd build-asan && ctest --output-on-failure -j $jobs" || status=1
record sanitizer $((SECONDS - start)) $status build-asan/test.log

# The fuzz targets, built with clang as scripts/fuzz.sh builds them (so
# that the fuzz command keeps building), each run once in every video
# depth over its seed corpus, fuzz/regressions and the findings of a
# fuzzing run in the same folder, which it leaves as they are.
start=$SECONDS status=0
mkdir -p build-fuzz && : >build-fuzz/test.log
step "fuzz build and replay" build-fuzz/test.log bash scripts/fuzz.sh build-fuzz 0 || status=1
record fuzz $((SECONDS - start)) $status build-fuzz/test.log

# The Windows build, its tests under Wine, and its demo against the
# Linux one.
start=$SECONDS status=0
mkdir -p build-win && : >build-win/test.log
step "Windows build and tests" build-win/test.log bash scripts/test-windows.sh build-win || status=1
record Windows $((SECONDS - start)) $status build-win/test.log

echo "== summary (all of it took $(took $((SECONDS - begin))))"
printf '%s\n' "${summary[@]}"
echo "$total_passed passed, $total_failed failed"
[ "$total_failed" = 0 ]
