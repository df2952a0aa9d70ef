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
# The benchmark's own: the whole Noto set for its font configuration with many faces, and
# TIPP10, whose first window it measures beside the program's.
bench_packages="fonts-noto tipp10"
run_packages="build-essential cmake qt6-base-dev fonts-liberation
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
    qt6-base-private-dev dbus-daemon dbus-bin at-spi2-core python3-pyatspi
    orca speech-dispatcher speech-dispatcher-audio-plugins
    qt6-wayland weston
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
