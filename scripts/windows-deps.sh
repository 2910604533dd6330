#!/usr/bin/env bash
# Builds the libraries the Windows build needs and no MinGW package
# provides, from Debian's source packages with the cross tool chain, as
# static libraries into a dependency prefix:
#   scripts/windows-deps.sh <link>
# The prefix lives in a per-user cache outside the checkout, named after
# the versions of the source packages, so that a fresh clone (CI) finds it
# built; <link> (build-win/deps) is made a link to it.  Each library is
# built only when the prefix lacks it; one lock keeps two builds apart.
#   images: libpng1.6, libjpeg-turbo (its 6.2 interface), lcms2
#   sound:  libogg, libvorbis, flac, opus, mpg123, lame (what libsndfile
#           reads Ogg, FLAC and MPEG files with), libsndfile, libopenmpt,
#           libcdio
# FluidSynth (MIDI) is not among them: see the README's Windows section.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
link=$(realpath -m "$(dirname "$1")")/$(basename "$1")
tc=$root/cmake/i686-w64-mingw32.cmake
host=i686-w64-mingw32
cc=$host-gcc-posix
cxx=$host-g++-posix

# name  Debian source package  file the installed library has
libs=(
    "libjpeg   libjpeg-turbo lib/libjpeg.a"
    "libpng    libpng1.6     lib/libpng16.a"
    "lcms2     lcms2         lib/pkgconfig/lcms2.pc"
    "libogg    libogg        lib/pkgconfig/ogg.pc"
    "libvorbis libvorbis     lib/pkgconfig/vorbisfile.pc"
    "flac      flac          lib/pkgconfig/flac.pc"
    "opus      opus          lib/pkgconfig/opus.pc"
    "mpg123    mpg123        lib/pkgconfig/libmpg123.pc"
    "lame      lame          lib/libmp3lame.a"
    "libsndfile libsndfile   lib/pkgconfig/sndfile.pc"
    "libopenmpt libopenmpt   lib/pkgconfig/libopenmpt.pc"
    "libcdio   libcdio       lib/pkgconfig/libcdio.pc"
)
# A library counts as built once its build has ended well: a stamp file
# (.built/<name>) beside that file, so that an install cut short is done
# again.
built() { [ -e "$prefix/$2" ] && [ -e "$prefix/.built/$1" ]; }

versions=""
for l in "${libs[@]}"; do
    read -r _ src _ <<<"$l"
    v=$(apt-cache showsrc "$src" 2>/dev/null | awk '/^Version:/ { print $2; exit }')
    if [ -z "$v" ]; then
        echo "windows-deps: apt knows no source package $src (is deb-src set up? scripts/setup.sh does it)" >&2
        exit 1
    fi
    versions+="$src=$v "
done
key=$(printf '%s' "$versions" | sha256sum | cut -c1-16)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/kvz
prefix=$cache/win-deps-$key
mkdir -p "$cache" "$(dirname "$link")"
# A folder left where the link goes (a prefix of an older layout) makes way.
if [ -d "$link" ] && [ ! -L "$link" ]; then rm -rf "$link"; fi
ln -sfn "$prefix" "$link"

exec 9>"$prefix.lock"
flock 9

todo=()
for l in "${libs[@]}"; do
    read -r name src mark <<<"$l"
    built "$name" "$mark" || todo+=("$l")
done
[ ${#todo[@]} -eq 0 ] && exit 0

echo "windows-deps: building ${#todo[@]} of ${#libs[@]} libraries into $prefix" >&2
mkdir -p "$prefix"
work=$prefix.src
log=$prefix.log
: >"$log"
jobs=$(nproc)
[ "$jobs" -gt 6 ] && jobs=6
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH=""
cmake_common=(-DCMAKE_TOOLCHAIN_FILE="$tc" -DCMAKE_INSTALL_PREFIX="$prefix" -DKVZ_WIN_DEPS="$prefix"
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF)
# No fortified string calls: they would need MinGW's libssp in every link.
conf_common=(--host=$host --prefix="$prefix" --disable-shared --enable-static
    CC=$cc CXX=$cxx CPPFLAGS="-I$prefix/include -D_FORTIFY_SOURCE=0" LDFLAGS="-L$prefix/lib")

# Runs a build step with its output in the log.
step() {
    echo "+ $*" >>"$log"
    "$@" >>"$log" 2>&1
}
cm() {  # cmake configure, build, install of the sources in .
    step cmake -S . -B _b "${cmake_common[@]}" "$@"
    step cmake --build _b -j "$jobs"
    step cmake --install _b
}
ac() {  # configure, make, make install
    step ./configure "${conf_common[@]}" "$@"
    step make -j "$jobs"
    step make install
}

build_one() {
    case $1 in
    libjpeg) cm -DWITH_SIMD=OFF -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF ;;
    libpng) cm -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF ;;
    lcms2)
        step ./configure "${conf_common[@]}"
        step make -j "$jobs" -C src && step make -C src install && step make -C include install &&
            step make install-pkgconfigDATA ;;
    libogg) cm -DINSTALL_DOCS=OFF ;;
    libvorbis) cm ;;
    flac) cm -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF -DBUILD_CXXLIBS=OFF \
        -DWITH_OGG=ON -DWITH_STACK_PROTECTOR=OFF -DWITH_FORTIFY_SOURCE=OFF ;;
    opus) ac --disable-doc --disable-extra-programs --disable-stack-protector ;;
    mpg123) ac --disable-components --enable-libmpg123 --with-cpu=x86 ;;
    lame) ac --disable-frontend --disable-gtktest --disable-decoder ;;
    libsndfile) cm -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DENABLE_EXTERNAL_LIBS=ON -DENABLE_MPEG=ON \
        -DENABLE_CPACK=OFF -DINSTALL_MANPAGES=OFF -DENABLE_PACKAGE_CONFIG=ON -DCMAKE_C_FLAGS="-DFLAC__NO_DLL" ;;
    libopenmpt) ac --disable-openmpt123 --disable-examples --disable-tests --disable-doxygen-doc \
        --without-zlib --without-mpg123 --without-ogg --without-vorbis --without-vorbisfile \
        --without-portaudio --without-portaudiocpp --without-pulseaudio --without-sndfile --without-flac ;;
    libcdio) ac --disable-cxx --disable-cpp-progs --disable-example-progs --without-cd-drive --without-cd-info \
        --without-cdda-player --without-cd-read --without-iso-info --without-iso-read --disable-joliet \
        --disable-rock --disable-cddb --disable-vcd-info \
        CPPFLAGS="-I$prefix/include -D_FORTIFY_SOURCE=0 -Dfopen_utf8=cdio_fopen_utf8" ;;  # FLAC has one too
    esac
}

i=0
for l in "${todo[@]}"; do
    read -r name src mark <<<"$l"
    i=$((i + 1))
    echo "windows-deps: [$i/${#todo[@]}] $name: fetching the source package $src" >&2
    rm -rf "$work" && mkdir -p "$work" && cd "$work"
    # The download's own messages stay visible.
    if apt-get source --download-only "$src" >/dev/null; then
        step dpkg-source -x ./*.dsc src || { echo "windows-deps: could not unpack $src (log: $log)" >&2; exit 1; }
    elif compgen -G "${src}_*.orig.tar.*" >/dev/null; then
        # The archive may lack a file the package lists (a signature, the
        # Debian part): the release is unpacked by hand, with Debian's
        # patches when they came.
        mkdir src && step tar -xf "$(compgen -G "${src}_*.orig.tar.*" | head -1)" -C src --strip-components=1
        if compgen -G "${src}_*.debian.tar.*" >/dev/null; then
            echo "windows-deps: $src: unpacking the release and Debian's patches by hand" >&2
            step tar -xf "$(compgen -G "${src}_*.debian.tar.*" | head -1)" -C src
            if [ -f src/debian/patches/series ]; then
                while read -r p _; do
                    case $p in ''|'#'*) continue ;; esac
                    step patch -d src -p1 -i "debian/patches/$p" || { echo "windows-deps: patch $p of $src failed (log: $log)" >&2; exit 1; }
                done <src/debian/patches/series
            fi
        else
            echo "windows-deps: $src: the archive lacks its Debian part; building the release it packages" >&2
        fi
    else
        echo "windows-deps: could not fetch the source package $src" >&2
        exit 1
    fi
    echo "windows-deps: [$i/${#todo[@]}] $name: building" >&2
    cd src
    if ! build_one "$name" || [ ! -e "$prefix/$mark" ]; then
        echo "windows-deps: building $name failed; its output is in $log" >&2
        exit 1
    fi
    mkdir -p "$prefix/.built" && touch "$prefix/.built/$name"
    cd "$root" && rm -rf "$work"
done
echo "windows-deps: built into $prefix" >&2
