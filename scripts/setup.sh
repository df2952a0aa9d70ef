# Sourced by scripts/run, scripts/test, scripts/release and scripts/build-*: installs what is
# missing, configures, builds.
set -eu

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${NABORIUM_BUILD_DIR:-$root/build}
# Parallel jobs of every build and of ctest; fewer on a machine others share.
jobs=${NABORIUM_JOBS:-$(nproc)}

# Debian packages: what building and running the program needs, for scripts/run, what
# the tests and the benchmark need besides, for scripts/test, and what scripts/release
# needs besides the builds' own (scripts/windows.sh and scripts/portable.sh list those).
# The benchmark's own: the whole Noto set for its font configuration with many faces,
# TIPP10, whose first window it measures beside the program's, and vmtouch, which empties
# the page cache of the program's files for its first start (bench/first-start).
bench_packages="fonts-noto tipp10 vmtouch"
run_packages="build-essential cmake qt6-base-dev qt6-base-private-dev fonts-liberation
    qt6-translations-l10n qt6-l10n-tools xsltproc"
# The release's own (git for the commit's time), signing (scripts/signing.sh) and the
# repositories (scripts/publish), which tests run too.
release_packages="dpkg-dev libxml2-utils git gnupg osslsigncode openssl apt-utils createrepo-c
    xz-utils"
test_packages="dpkg-dev desktop-file-utils appstream libxml2-utils
    fonts-dejavu-core
    xvfb openbox xdotool x11-xkb-utils x11-utils imagemagick xclip wmctrl x11-xserver-utils
    tesseract-ocr tesseract-ocr-rus
    libxcb1-dev valgrind strace
    dbus-daemon dbus-bin at-spi2-core python3-pyatspi
    orca speech-dispatcher speech-dispatcher-audio-plugins brltty brltty-x11 python3-brlapi
    qt6-wayland weston xwayland
    qt6-gtk-platformtheme gnome-themes-extra
    $release_packages
    $bench_packages"
# The checks that one source gives the same bytes (scripts/release --check and the tests'
# second builds): a second locale made from Debian's locale sources, another clock, and
# diffoscope to show what differs. diffoscope-minimal goes in without what it recommends,
# the unpackers of a hundred formats: these few open ours (ELF and PE, .deb, .rpm, tar).
repro_packages="locales faketime"
diff_packages="diffoscope-minimal python3-debian python3-rpm rpm2cpio binutils-multiarch
    libarchive-tools xxd"
# Hardened as Debian builds its packages: hardening-check.
hardening_packages="devscripts"

# install_missing [--no-install-recommends] PACKAGE...
install_missing() {
    local missing="" recommends=""
    if [ "${1:-}" = --no-install-recommends ]; then
        recommends=$1
        shift
    fi
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' \
            || missing="$missing $package"
    done
    [ -z "$missing" ] && return 0
    echo "Installing:$missing"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -q
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q $recommends $missing
}

configure_and_build() {
    cmake -S "$root" -B "$build" -DNABORIUM_WERROR=ON "$@"
    cmake --build "$build" -j "$jobs"
}

# phase NAME: a line that starts a step of a long run, with the seconds since its start.
phase() {
    echo "=== $1 ($SECONDS s)"
}

# Work that runs for minutes and needs nothing else, made in the background while the
# rest goes on: its lines are prefixed with its name, it runs at the lowest CPU and disk
# priority (so that the tests of the real binary keep their timing), and whoever needs
# its result waits for it by name.
declare -A background_pids background_started
# background_start NAME FUNCTION [ARGUMENT...]
background_start() {
    local name=$1
    shift
    (
        renice -n 19 -p "$BASHPID" >/dev/null
        ionice -c 2 -n 7 -p "$BASHPID" 2>/dev/null || true
        "$@" 2>&1 | sed -u "s/^/[$name] /"
        exit "${PIPESTATUS[0]}"
    ) &
    background_pids[$name]=$!
    background_started[$name]=$SECONDS
    echo "[$name] started in the background"
}

# background_wait NAME: waits for the job to end; fails if it failed.
background_wait() {
    local name=$1 waited=$SECONDS
    if wait "${background_pids[$name]}"; then
        echo "[$name] done after $((SECONDS - background_started[$name])) s" \
            "(waited for it $((SECONDS - waited)) s)"
        unset "background_pids[$name]"
    else
        echo "[$name] failed: see its lines above"
        unset "background_pids[$name]"
        return 1
    fi
}

# Ends the background jobs still running, each with whatever it started.
background_stop() {
    local pid
    for pid in "${background_pids[@]}"; do
        _end_tree "$pid"
    done
}
_end_tree() {
    local child
    for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do
        _end_tree "$child"
    done
    kill "$1" 2>/dev/null || true
}
