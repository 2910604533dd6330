#!/usr/bin/env bash
# Configures and builds one build tree:
#   scripts/build.sh <dir> [cmake options] [--target <target>...]
# A relative <dir> is one inside the checkout.  Everything after --target
# names what to build (default: everything).
# The configure output is kept in <dir>/configure.log.  KVZ_JOBS=<n>
# limits the parallel build jobs (default: one a core).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -eq 0 ] || [ -z "$1" ] || [ "${1#-}" != "$1" ]; then
    sed -n '2,7s/^# \{0,1\}//p' "$0" >&2
    exit 2
fi
dir=$1
shift
options=() targets=()
while [ $# -gt 0 ]; do
    if [ "$1" = --target ]; then
        shift
        targets=("$@")
        break
    fi
    options+=("$1")
    shift
done
mkdir -p "$dir"
log=$dir/configure.log
if ! cmake -S . -B "$dir" "${options[@]}" >"$log" 2>&1; then
    echo "build: configuring $dir failed; the whole output is in $log, it ends:" >&2
    tail -n 20 "$log" | sed 's/^/    /' >&2
    exit 1
fi
cmake --build "$dir" -j "${KVZ_JOBS:-$(nproc)}" ${targets[@]+--target "${targets[@]}"}
