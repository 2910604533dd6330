#!/usr/bin/env bash
# Builds the Windows flavour (32-bit DLLs and test programs made with the
# MinGW-w64 cross compiler) and runs its tests under Wine in a virtual X
# display, with Wine's own Direct3D 9 presenting:
#   scripts/test-windows.sh [build folder]
# A relative build folder is one inside the checkout.  The libraries MinGW
# lacks are built once into <build folder>/deps.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$(realpath -m "${1:-build-win}")
jobs=${KVZ_JOBS:-$(nproc)}   # parallel build and test jobs
start=$(date +%s)
bash scripts/windows-deps.sh "$dir/deps"
cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/i686-w64-mingw32.cmake" -DKVZ_BENCH=OFF >/dev/null
cmake --build "$dir" -j "$jobs"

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
(cd "$dir" && ctest --output-on-failure -j "$jobs") || status=$?

# The demo through Direct3D 9 draws what the Linux demo draws with the
# same modules: every picture, byte for byte, the output-filter ones as
# presented (read back from Direct3D's back buffer, and from the SDL video
# surface on Linux), and it prints the same registration of every module.
# The input module stays out of both: its pointer follows the real mouse,
# which only Wine's display has.  The Linux demo and modules come from the
# Linux build (build/), brought up to date here.
linux_demo=$PWD/build/demo/kvzdemo
if ! { cmake -S . -B build >/dev/null && cmake --build build -j "$jobs" --target kvzdemo kvzfmodex_tests >/dev/null; }; then
    echo "test-windows: cannot build the Linux demo in build/ to compare the Windows demo with" \
         "(bash scripts/setup.sh installs what it needs)" >&2
    status=1
elif [ ! -x "$linux_demo" ]; then
    echo "test-windows: the Linux build has no demo ($linux_demo) to compare the Windows demo with" >&2
    status=1
else
    out="$dir/demo-compare"
    rm -rf "$out" && mkdir -p "$out/windows" "$out/linux" "$out/modules" "$out/dlls"
    for m in "$dir"/modules/*.dll; do
        [ "$(basename "$m")" = KVZ_mod_input.dll ] || cp "$m" "$out/dlls/"
    done
    # Every Linux module, so that one the Windows build lacks shows in the
    # comparison; sound only once the Windows build has it.
    for m in "$PWD"/build/modules/libKVZ_mod_*.so; do
        n=$(basename "$m" .so)
        n=${n#lib}
        [ "$n" = KVZ_mod_input ] && continue
        [ "$n" = KVZ_mod_sound ] && [ ! -e "$dir/modules/$n.dll" ] && continue
        ln -s "$m" "$out/modules/lib$n.so"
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
    # The sound module's tone as the output handed it to the device (the
    # engine's tap), from the first sounding frame to the last.
    if [ -s "$out/linux/demo_sound.raw" ] && cmp -s "$out/windows/demo_sound.raw" "$out/linux/demo_sound.raw"; then
        echo "test-windows: the Windows demo's sound mix equals the Linux demo's"
    else
        echo "test-windows: the Windows demo's sound mix differs from the Linux demo's ($out)"
        status=1
    fi
    # The same modules registered the same way: the two outputs agree but
    # for the lines that name a path, for the addresses they print, and for
    # what the ALSA library under Wine's audio driver says when it finds no
    # sound card.
    printed() { tr -d '\r' <"$1" | grep -v -F "$out" | grep -v '^ALSA lib ' | sed -E 's/\b[0-9a-f]{8}\b/<address>/g'; }
    if diff <(printed "$out/linux.log") <(printed "$out/windows.log") >"$out/output.diff"; then
        echo "test-windows: the Windows demo loads and registers the modules as the Linux demo does" \
             "($(grep -c '^KVZ_mod_' "$out/windows.log") modules)"
    else
        echo "test-windows: the Windows demo's output differs from the Linux demo's ($out/output.diff)"
        status=1
    fi
fi
# Every fixture format the Linux build plays decodes to its samples here
# too, MIDI files within the bound the test gives, with the same figures.
# MIDI files are played with the SoundFont the Linux build finds (by its
# name on Wine's drive Z:).
soundfont() {
    local f
    if [ -n "${KVZ_FMODEX_SOUNDFONT:-}" ]; then echo "Z:$(realpath "$KVZ_FMODEX_SOUNDFONT")"; return; fi
    for f in /usr/share/sounds/sf2/FluidR3_GM.sf2 /usr/share/sounds/sf2/default-GM.sf2; do
        [ -f "$f" ] && { echo "Z:$f"; return; }
    done
}
linux_fmx=$PWD/build/platform/fmodex/kvzfmodex_tests
if [ -x "$linux_fmx" ]; then
    dec="$dir/decoded" filter=--gtest_filter=FmodexFormats.DecodedSamplesAgreeAcrossBuilds
    rm -rf "$dec" && mkdir -p "$dec"
    if (cd "$dec" && KVZ_FMODEX_DECODED_OUT="$dec/linux" "$linux_fmx" "$filter" >linux.log 2>&1) &&
        (cd "$dec" && KVZ_FMODEX_DECODED_REF="$dec/linux" KVZ_FMODEX_SOUNDFONT="$(soundfont)" \
            wine "$dir/platform/fmodex/kvzfmodex_tests.exe" "$filter" >windows.log 2>&1); then
        echo "test-windows: every fixture format decodes to the Linux build's samples"
    else
        echo "test-windows: decoded samples differ from the Linux build's (logs in $dec)"
        status=1
    fi
else
    echo "test-windows: the Linux build has no sound library tests ($linux_fmx) to compare the decoded samples with" >&2
    status=1
fi
echo "test-windows: the Windows build and its tests took $(( $(date +%s) - start )) s"
exit $status
