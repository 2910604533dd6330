#!/usr/bin/env bash
# Installs everything the project needs on Debian bookworm (run as root or
# with sudo available).  Does nothing when everything is already there.
set -euo pipefail

PKGS_NATIVE="build-essential g++-multilib gcc-multilib cmake pkg-config clang libclang-rt-14-dev file"
PKGS_I386="libsdl1.2-dev:i386 libpng-dev:i386 libjpeg62-turbo-dev:i386 liblcms2-dev:i386 zlib1g-dev:i386
 libgtest-dev:i386 libbenchmark-dev:i386 libpixman-1-dev:i386 libsdl-gfx1.2-dev:i386 liballegro4-dev:i386 libsdl2-dev:i386
 libsndfile1-dev:i386 libopenmpt-dev:i386 libfluidsynth-dev:i386 libcdio-dev:i386"
PKGS_DATA="fluid-soundfont-gm"
# The Windows build: the MinGW-w64 cross compiler, zlib for it, Wine in a
# virtual X display with Mesa's software GL under Wine's Direct3D 9, and
# what fetches the Debian sources of the libraries built for it.
PKGS_WINDOWS="g++-mingw-w64-i686-posix libz-mingw-w64-dev wine wine32:i386 xvfb xauth
 libgl1-mesa-dri:i386 libglx-mesa0:i386 dpkg-dev"
# The Windows build's sound libraries, built from source by
# scripts/windows-deps.sh: the tools that unpack and patch the releases.
PKGS_WINDOWS_SOUND="bzip2 xz-utils patch make"
# The source packages of libpng, libjpeg-turbo and Little CMS come from the
# same archive as the binary ones.
SRC_LIST=/etc/apt/sources.list.d/kvz-deb-src.sources

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi

missing=()
for p in $PKGS_NATIVE $PKGS_I386 $PKGS_DATA $PKGS_WINDOWS $PKGS_WINDOWS_SOUND; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
    missing+=(i386-arch)
fi
if ! grep -rqs "^Types: deb-src" /etc/apt/sources.list.d/ && ! grep -qs "^deb-src" /etc/apt/sources.list; then
    uris=$(grep -h "^URIs:" /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -1 | cut -d' ' -f2)
    printf 'Types: deb-src\nURIs: %s\nSuites: bookworm bookworm-updates\nComponents: main\nSigned-By: %s\n' \
        "${uris:-http://deb.debian.org/debian}" /usr/share/keyrings/debian-archive-keyring.gpg |
        $SUDO tee "$SRC_LIST" >/dev/null
    missing+=(deb-src)
fi
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi
echo "setup: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $PKGS_NATIVE $PKGS_I386 $PKGS_DATA $PKGS_WINDOWS \
    $PKGS_WINDOWS_SOUND >/dev/null
