#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the plain build,
# then the same tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# then the Windows build under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
bash scripts/build.sh build
(cd build && ctest --output-on-failure -j "$jobs")
bash scripts/build.sh build-asan -DKVZ_SANITIZE=ON -DKVZ_BENCH=OFF
# Leaks fail the sanitizer run, in every test whatever its own settings say
# (LSAN_OPTIONS is read after ASAN_OPTIONS), except the suppressed ones.
export LSAN_OPTIONS="detect_leaks=1:suppressions=$PWD/scripts/lsan.supp"
(cd build-asan && ctest --output-on-failure -j "$jobs")
bash scripts/test-windows.sh build-win
