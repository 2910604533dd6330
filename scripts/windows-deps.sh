#!/usr/bin/env bash
# Builds the libraries the Windows build needs and no MinGW package
# provides (libpng, libjpeg-turbo with its 6.2 interface, Little CMS 2) from
# Debian's source packages with the cross tool chain, once, into a prefix:
#   scripts/windows-deps.sh <prefix>
# Does nothing when the prefix is complete.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=$(realpath -m "$1")
tc=$PWD/cmake/i686-w64-mingw32.cmake
if [ -f "$prefix/lib/libpng16.a" ] && [ -f "$prefix/lib/libjpeg.a" ] && [ -f "$prefix/lib/pkgconfig/lcms2.pc" ]; then
    exit 0
fi
work=$prefix.src
rm -rf "$work"
mkdir -p "$work" "$prefix"
cd "$work"
echo "windows-deps: fetching the sources of libpng1.6, libjpeg-turbo and lcms2" >&2
apt-get source -qq libpng1.6 libjpeg-turbo lcms2 >/dev/null 2>&1
jobs=$(nproc)
common=(-DCMAKE_TOOLCHAIN_FILE="$tc" -DCMAKE_INSTALL_PREFIX="$prefix" -DKVZ_WIN_DEPS="$prefix"
        -DCMAKE_BUILD_TYPE=Release)
cmake -S libjpeg-turbo-*/ -B b-jpeg "${common[@]}" -DWITH_SIMD=OFF -DENABLE_SHARED=OFF \
    -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF >/dev/null
cmake --build b-jpeg -j "$jobs" >/dev/null
cmake --install b-jpeg >/dev/null
cmake -S libpng1.6-*/ -B b-png "${common[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF >/dev/null
cmake --build b-png -j "$jobs" >/dev/null
cmake --install b-png >/dev/null
(cd lcms2-*/ && ./configure -q --host=i686-w64-mingw32 --prefix="$prefix" --disable-shared --enable-static \
    CC=i686-w64-mingw32-gcc-posix >/dev/null && make -s -j "$jobs" -C src >/dev/null &&
    make -s -C src install >/dev/null && make -s -C include install >/dev/null &&
    make -s install-pkgconfigDATA >/dev/null)
cd / && rm -rf "$work"
echo "windows-deps: built into $prefix" >&2
