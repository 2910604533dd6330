#!/usr/bin/env bash
# Builds the Windows flavour (32-bit DLLs and test programs made with the
# MinGW-w64 cross compiler) and runs its tests under Wine in a virtual X
# display, with Wine's own Direct3D 9 presenting:
#   scripts/test-windows.sh [build folder]
# The libraries MinGW lacks are built once into <build folder>/deps.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$(realpath -m "${1:-build-win}")
start=$(date +%s)
bash scripts/windows-deps.sh "$dir/deps"
cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/i686-w64-mingw32.cmake" -DKVZ_BENCH=OFF >/dev/null
cmake --build "$dir" -j "$(nproc)"

# A virtual display on a free number, stopped by its own process id.
display=""
for n in $(seq 90 199); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=$n; break; fi
done
[ -n "$display" ] || { echo "test-windows: no free display number" >&2; exit 1; }
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
# The MinGW run-time DLLs sit beside the modules.
export WINEPREFIX="$dir/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=":$display"
export WINEPATH="$dir/modules"
cleanup() {
    wineserver -k >/dev/null 2>&1 || true
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
# One Wine server for the whole run; the prefix is made on first use.
wineboot -i >/dev/null 2>&1 || true
wine regedit /S "$(winepath -w "$PWD/scripts/wine-tests.reg")" >/dev/null 2>&1 || echo "test-windows: the prefix settings of scripts/wine-tests.reg were not imported" >&2
wineserver -p >/dev/null 2>&1 || true
status=0
(cd "$dir" && ctest --output-on-failure -j "$(nproc)") || status=$?

# The demo through Direct3D 9 draws what the Linux demo draws with the
# same modules: every picture, byte for byte, the output-filter ones as
# presented (read back from Direct3D's back buffer, and from the SDL video
# surface on Linux).  The input module stays out
# of both: its pointer follows the real mouse, which only Wine's display
# has.
linux_demo=$PWD/build/demo/kvzdemo
if [ -x "$linux_demo" ]; then
    out="$dir/demo-compare"
    rm -rf "$out" && mkdir -p "$out/windows" "$out/linux" "$out/modules" "$out/dlls"
    for m in "$dir"/modules/*.dll; do
        n=$(basename "$m" .dll)
        [ "$n" = KVZ_mod_input ] && continue
        cp "$m" "$out/dlls/"
        case "$n" in KVZ_mod_*) ln -s "$PWD/build/modules/lib$n.so" "$out/modules/lib$n.so" ;; esac
    done
    KVZ_MODULE_DIR="$out/dlls" wine "$dir/demo/kvzdemo.exe" "$out/windows/demo.png" >"$out/windows.log" 2>&1 &&
        SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy KVZ_MODULE_DIR="$out/modules" "$linux_demo" "$out/linux/demo.png" \
            >"$out/linux.log" 2>&1 || { echo "test-windows: a demo failed (logs in $out)"; status=1; }
    for p in demo.png demo_blends.png demo_out.png demo_out_2x.png demo_out_scale2x.png demo_out_scale2x_scanlines.png; do
        if cmp -s "$out/windows/$p" "$out/linux/$p"; then
            echo "test-windows: the Windows demo's $p equals the Linux demo's"
        else
            echo "test-windows: the Windows demo's $p differs from the Linux demo's ($out)"
            status=1
        fi
    done
fi
echo "test-windows: the Windows build and its tests took $(( $(date +%s) - start )) s"
exit $status
