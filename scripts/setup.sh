#!/usr/bin/env bash
# Installs what one command of the project needs on Debian bookworm, and no
# more (run as root or with sudo available):
#   scripts/setup.sh [build|test|windows|bench|fuzz]...
#   build    the Linux build (what scripts/demo.sh and scripts/build.sh need);
#            the default
#   test     the Linux build, the sanitizer runtimes, the SoundFont the MIDI
#            tests play, clang with libFuzzer for the fuzz replay, and the
#            Windows build (scripts/test.sh)
#   windows  the Windows build and Wine to run its tests
#   bench    the Linux build and the benchmarks' peers (scripts/bench.sh)
#   fuzz     the Linux build and clang with libFuzzer (scripts/fuzz.sh)
# Does nothing when everything is already there.  apt's full output goes to
# a log file, whose path is printed when the install fails.
set -euo pipefail

# The Linux build: the 32-bit compilers and what every module, the host,
# the demo and the tests link.
PKGS_BUILD="build-essential g++-multilib gcc-multilib cmake pkg-config file
 libsdl1.2-dev:i386 libpng-dev:i386 libjpeg62-turbo-dev:i386 liblcms2-dev:i386 zlib1g-dev:i386
 libgtest-dev:i386 libsndfile1-dev:i386 libopenmpt-dev:i386 libfluidsynth-dev:i386 libcdio-dev:i386"
# The tests beyond the build: the 32-bit AddressSanitizer and UBSan
# runtimes (g++-multilib brings them too) and the General MIDI SoundFont.
PKGS_TEST="lib32asan8 lib32ubsan1 fluid-soundfont-gm"
# The Windows build: the MinGW-w64 cross compiler, zlib for it, what
# fetches the Debian sources of the libraries scripts/windows-deps.sh builds
# for it, and Wine in a virtual X display with Mesa's software GL under
# Wine's Direct3D 9.  The tools and -dev packages of the libraries built
# from source for it belong here too (meson and ninja build GLib).
PKGS_WINDOWS="g++-mingw-w64-i686-posix libz-mingw-w64-dev dpkg-dev
 wine wine32:i386 xvfb xauth libgl1-mesa-dri:i386 libglx-mesa0:i386
 bzip2 xz-utils patch make meson ninja-build"
# The benchmarks: Google Benchmark and the libraries they measure against.
PKGS_BENCH="libbenchmark-dev:i386 libpixman-1-dev:i386 libsdl-gfx1.2-dev:i386 liballegro4-dev:i386
 libsdl2-dev:i386"
# The fuzz targets: clang and its 32-bit libFuzzer and sanitizer runtimes.
PKGS_FUZZ="clang libclang-rt-14-dev"
# The Windows build's source packages come from the same archive as the
# binary ones.
SRC_LIST=/etc/apt/sources.list.d/kvz-deb-src.sources

usage() {
    sed -n '2,14s/^# \{0,1\}//p' "$0" >&2
    exit "$1"
}

[ $# -gt 0 ] || set -- build
wanted="" purposes=""
need_src=0
for purpose in "$@"; do
    case $purpose in
    build) wanted+=" $PKGS_BUILD" ;;
    test) wanted+=" $PKGS_BUILD $PKGS_TEST $PKGS_FUZZ $PKGS_WINDOWS"; need_src=1 ;;
    windows) wanted+=" $PKGS_WINDOWS"; need_src=1 ;;
    bench) wanted+=" $PKGS_BUILD $PKGS_BENCH" ;;
    fuzz) wanted+=" $PKGS_BUILD $PKGS_FUZZ" ;;
    -h | --help) usage 0 ;;
    *) echo "setup: no such purpose: $purpose" >&2; usage 2 ;;
    esac
    purposes+="${purposes:+, }$purpose"
done

SUDO=""
if [ "$(id -u)" != 0 ]; then
    if ! command -v sudo >/dev/null; then
        echo "setup: installing needs root, and sudo is not there; run this as root" >&2
        exit 1
    fi
    SUDO="sudo"
fi

missing=()
# shellcheck disable=SC2086
for p in $(printf '%s\n' $wanted | sort -u); do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
changed=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    echo "setup: adding the i386 architecture" >&2
    $SUDO dpkg --add-architecture i386
    changed=1
fi
if [ $need_src = 1 ] && ! grep -rqs "^Types: deb-src" /etc/apt/sources.list.d/ &&
    ! grep -qs "^deb-src" /etc/apt/sources.list; then
    echo "setup: adding the Debian source archive ($SRC_LIST)" >&2
    # The mirror of the binary archive, from either way of listing it.
    uris=$(awk '/^URIs:/ { print $2; exit }' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
    [ -n "$uris" ] || uris=$(awk '$1 == "deb" && $0 !~ /security/ { for (i = 2; i <= NF; i++)
        if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' /etc/apt/sources.list 2>/dev/null || true)
    printf 'Types: deb-src\nURIs: %s\nSuites: bookworm bookworm-updates\nComponents: main\nSigned-By: %s\n' \
        "${uris:-http://deb.debian.org/debian}" /usr/share/keyrings/debian-archive-keyring.gpg |
        $SUDO tee "$SRC_LIST" >/dev/null
    changed=1
fi
if [ ${#missing[@]} -eq 0 ] && [ $changed = 0 ]; then
    exit 0
fi

log=$(mktemp "${TMPDIR:-/tmp}/kvz-setup.XXXXXX.log")
fail() {
    echo "setup: $1 failed; apt's output is in $log, it ends:" >&2
    tail -n 15 "$log" | sed 's/^/    /' >&2
    exit 1
}
export DEBIAN_FRONTEND=noninteractive
start=$SECONDS
echo "setup: updating the package lists" >&2
# One line per index fetched.
if ! $SUDO apt-get update -q 2>&1 | tee -a "$log" |
    awk '/^(Get|Err|W|E):/ { print "    " substr($0, 1, 100); fflush() }' >&2; then
    fail "updating the package lists"
fi
if [ ${#missing[@]} -eq 0 ]; then
    rm -f "$log"
    exit 0
fi

# What the install brings: the packages asked for, how many with their
# dependencies, and how much to fetch.
echo "setup: working out the packages for $purposes" >&2
apt_opts=(-y --no-install-recommends -o Dpkg::Use-Pty=0
    -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold)
plan=$($SUDO env LC_ALL=C apt-get install "${apt_opts[@]}" --print-uris "${missing[@]}" 2>>"$log") ||
    fail "resolving ${missing[*]}"
count=$(sed -n 's/^\([0-9]*\) upgraded, \([0-9]*\) newly installed.*/\1 \2/p' <<<"$plan" | awk '{ print $1 + $2 }')
size=$(sed -n 's/^Need to get \(.*\) of archives\./\1/p' <<<"$plan")
echo "setup: installing for $purposes: ${missing[*]}" | fold -s -w 100 | sed '2,$s/^/    /' >&2
echo "setup: ${count:-?} packages with their dependencies, ${size:-nothing} to download" >&2

# apt's status lines (APT::Status-Fd: "dlstatus:<n>:<percent>:<text>" and
# "pmstatus:<package>:<percent>:<text>", the package maybe with ":<arch>")
# become one line per tenth of each stage, and one every 15 s while a step
# lasts longer.
show_progress() {
    local line stage text pct shown=-1 shown_stage="" last=$SECONDS rc=1
    while :; do
        if IFS= read -r -t 5 line; then
            if [[ $line =~ ^exit:([0-9]+)$ ]]; then
                rc=${BASH_REMATCH[1]}
                break
            elif [[ $line =~ ^(dl|pm)status:[^:]*(:[a-z0-9]+)?:([0-9]+)(\.[0-9]*)?:(.*)$ ]]; then
                if [ "${BASH_REMATCH[1]}" = dl ]; then stage=downloading; else stage=installing; fi
                pct=${BASH_REMATCH[3]}
                text=${BASH_REMATCH[5]}
            elif [[ $line =~ ^pmerror:(.*)$ ]]; then
                echo "setup: ${BASH_REMATCH[1]}" >&2
                continue
            else
                continue
            fi
            if [ "$stage" != "$shown_stage" ] || [ $((pct / 10)) -gt $((shown / 10)) ] ||
                [ $((SECONDS - last)) -ge 15 ]; then
                printf 'setup: %s %3d%% (%s), %d s\n' "$stage" "$pct" "$text" $((SECONDS - start)) >&2
                shown=$pct shown_stage=$stage last=$SECONDS
            fi
        elif [ $? -le 128 ]; then
            break
        elif [ -n "$shown_stage" ] && [ $((SECONDS - last)) -ge 15 ]; then
            printf 'setup: %s %3d%% (%s), %d s\n' "$shown_stage" "$pct" "$text" $((SECONDS - start)) >&2
            last=$SECONDS
        fi
    done
    return "$rc"
}
# fd 3 carries the status lines into the pipe, apt's own output goes to
# the log; the last line is apt's exit status.
{
    status=0
    $SUDO apt-get install "${apt_opts[@]}" -o APT::Status-Fd=3 "${missing[@]}" 3>&1 >>"$log" 2>&1 || status=$?
    echo "exit:$status"
} | show_progress || fail "installing"
echo "setup: installed $count packages in $((SECONDS - start)) s" >&2
rm -f "$log"
