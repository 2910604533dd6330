#!/usr/bin/env bash
# Installs everything the project needs on Debian bookworm (run as root or
# with sudo available).  Does nothing when everything is already there.
set -euo pipefail

PKGS_NATIVE="build-essential g++-multilib gcc-multilib cmake pkg-config clang libclang-rt-14-dev file"
PKGS_I386="libsdl1.2-dev:i386 libpng-dev:i386 libjpeg62-turbo-dev:i386 liblcms2-dev:i386 zlib1g-dev:i386
 libgtest-dev:i386 libbenchmark-dev:i386 libpixman-1-dev:i386 libsdl-gfx1.2-dev:i386
 libsndfile1-dev:i386 libopenmpt-dev:i386 libfluidsynth-dev:i386 libcdio-dev:i386"
PKGS_DATA="fluid-soundfont-gm"

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi

missing=()
for p in $PKGS_NATIVE $PKGS_I386 $PKGS_DATA; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
    missing+=(i386-arch)
fi
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi
echo "setup: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $PKGS_NATIVE $PKGS_I386 $PKGS_DATA >/dev/null
