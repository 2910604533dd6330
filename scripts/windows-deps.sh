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
#   MIDI:   libffi, pcre2, libintl, glib2.0 (GLib and gthread, what
#           FluidSynth needs), fluidsynth
# A source package named <package>/trixie comes from the next Debian
# release's source archive (bookworm's cannot be fetched), through an apt
# list kept beside <link> (apt-trixie/), so that the system's apt sources
# stay bookworm's.  libintl is our own (scripts/libintl/): see there why.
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
    "libffi    libffi        lib/pkgconfig/libffi.pc"
    "pcre2     pcre2         lib/pkgconfig/libpcre2-8.pc"
    "libintl   -             lib/libintl.a"
    "glib      glib2.0       lib/pkgconfig/gthread-2.0.pc"
    "fluidsynth fluidsynth/trixie lib/libfluidsynth.a"
)
# A library counts as built once its build has ended well: a stamp file
# (.built/<name>) beside that file, so that an install cut short is done
# again.
built() { [ -e "$prefix/$2" ] && [ -e "$prefix/.built/$1" ]; }

# apt over the next release's source archive alone, its lists and cache
# in the build's folder; the mirror is the one the system's lists use.
trixie_dir=$(dirname "$link")/apt-trixie
trixie_apt=(-o Dir::Etc::sourcelist=/dev/null -o Dir::Etc::sourceparts="$trixie_dir/sources"
    -o Dir::State::Lists="$trixie_dir/lists" -o Dir::Cache="$trixie_dir/cache"
    -o APT::Sandbox::User=root)
trixie_lists() {
    local uris
    mkdir -p "$trixie_dir/sources" "$trixie_dir/lists/partial" "$trixie_dir/cache"
    uris=$(awk '/^URIs:/ && $2 !~ /security/ { print $2; exit }' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
    [ -n "$uris" ] || uris=$(awk '$1 ~ /^deb/ && $0 !~ /security/ { for (i = 2; i <= NF; i++)
        if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' /etc/apt/sources.list 2>/dev/null || true)
    printf 'Types: deb-src\nURIs: %s\nSuites: trixie\nComponents: main\nSigned-By: %s\n' \
        "${uris:-http://deb.debian.org/debian}" /usr/share/keyrings/debian-archive-keyring.gpg \
        >"$trixie_dir/sources/trixie-src.sources"
    # Brought up to date on every run (a cheap check when nothing changed);
    # the lists of an earlier run serve when the archive cannot be reached.
    if ! apt-get "${trixie_apt[@]}" -q update >"$trixie_dir/update.log" 2>&1; then
        if compgen -G "$trixie_dir/lists/*Sources*" >/dev/null; then
            echo "windows-deps: could not update the trixie source list ($trixie_dir/update.log); using the one there" >&2
        else
            echo "windows-deps: could not fetch the trixie source list; apt's output is in $trixie_dir/update.log" >&2
            exit 1
        fi
    fi
}

# The version of a source package (or of our own libintl's sources).
src_version() {
    case $1 in
    -) cat "$root"/scripts/libintl/* | sha256sum | cut -c1-16 ;;
    */trixie) apt-cache "${trixie_apt[@]}" showsrc "${1%/trixie}" 2>/dev/null | awk '/^Version:/ { print $2; exit }' ;;
    *) apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ { print $2; exit }' ;;
    esac
}

versions=""
case " ${libs[*]} " in *"/trixie "*) trixie_lists ;; esac
for l in "${libs[@]}"; do
    read -r name src _ <<<"$l"
    v=$(src_version "$src")
    if [ -z "$v" ]; then
        echo "windows-deps: apt knows no source package $src (is deb-src set up? scripts/setup.sh does it)" >&2
        exit 1
    fi
    [ "$src" = - ] && src=$name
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
    libffi) ac --disable-docs --disable-multi-os-directory --disable-exec-static-tramp ;;
    pcre2) cm -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF -DPCRE2_SUPPORT_JIT=OFF -DPCRE2_SUPPORT_UNICODE=ON ;;
    libintl)
        step "$cc" -O2 -c "$root/scripts/libintl/intl.c" -o intl.o && step "$host-ar" rcs libintl.a intl.o &&
            step install -D -m 644 libintl.a "$prefix/lib/libintl.a" &&
            step install -D -m 644 "$root/scripts/libintl/libintl.h" "$prefix/include/libintl.h" ;;
    glib)
        # GLib and gthread are what FluidSynth uses; GLib's build has no
        # switch for its other libraries, but its tests, docs and man pages
        # and the optional system libraries stay out.
        cat >cross.ini <<EOF
[binaries]
c = '$cc'
cpp = '$cxx'
ar = '$host-ar'
strip = '$host-strip'
windres = '$host-windres'
pkgconfig = 'pkg-config'

[properties]
pkg_config_libdir = ['$prefix/lib/pkgconfig', '/usr/$host/lib/pkgconfig']

[built-in options]
c_args = ['-I$prefix/include', '-D_FORTIFY_SOURCE=0']
cpp_args = ['-I$prefix/include', '-D_FORTIFY_SOURCE=0']
c_link_args = ['-L$prefix/lib']
cpp_link_args = ['-L$prefix/lib']

[host_machine]
system = 'windows'
cpu_family = 'x86'
cpu = 'i686'
endian = 'little'
EOF
        step meson setup _b --cross-file cross.ini --prefix="$prefix" --libdir=lib --buildtype=release \
            --default-library=static --wrap-mode=nodownload -Dtests=false -Dinstalled_tests=false -Dnls=disabled \
            -Dman=false -Dgtk_doc=false -Dlibelf=disabled -Dselinux=disabled -Dxattr=false -Dlibmount=disabled \
            -Dsysprof=disabled -Ddtrace=false -Dsystemtap=false &&
            step ninja -C _b -j "$jobs" && step meson install -C _b --no-rebuild ;;
    fluidsynth)
        # The library alone, playing into buffers: no audio or MIDI drivers,
        # no shell, no network, no OpenMP (its DLL would have to ship), and
        # no libsndfile: FluidSynth's build finds our static one only through
        # its pkg-config file, from which it cannot tell that it reads Ogg
        # Vorbis, so it would not read SoundFont 3 files with it anyway, and
        # writing files is not wanted.
        local off=()
        for o in alsa aufile dbus jack ladspa libinstpatch libsndfile midishare network oss dsound wasapi waveout \
            winmidi sdl2 sdl3 pulseaudio pipewire readline openmp portaudio systemd ipv6; do
            off+=("-Denable-$o=OFF")
        done
        # Its Windows build names the static library after the DLL
        # (libfluidsynth-3.a) while its pkg-config file links -lfluidsynth.
        cm "${off[@]}" -Denable-threads=ON &&
            step cp "$prefix"/lib/libfluidsynth-*.a "$prefix/lib/libfluidsynth.a" ;;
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
    rm -rf "$work" && mkdir -p "$work" && cd "$work"
    apt=(apt-get) fetch=$src
    if [[ $src == */trixie ]]; then
        src=${src%/trixie}
        apt=(apt-get "${trixie_apt[@]}") fetch=$src=$(src_version "$src/trixie")
    fi
    [ "$src" = - ] || echo "windows-deps: [$i/${#todo[@]}] $name: fetching the source package $fetch" >&2
    if [ "$src" = - ]; then
        mkdir src   # our own sources (scripts/): nothing to fetch
    # The download's own messages stay visible.
    elif "${apt[@]}" source --download-only "$fetch" >/dev/null; then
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
