#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the plain build,
# then the same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
bash scripts/build.sh build
(cd build && ctest --output-on-failure -j "$jobs")
bash scripts/build.sh build-asan -DKVZ_SANITIZE=ON -DKVZ_BENCH=OFF
(cd build-asan && ctest --output-on-failure -j "$jobs")
