# Sourced by scripts/build-portable and scripts/test (after setup.sh): the portable Linux
# program, for every distribution with glibc 2.28 or later. It is built against Debian 11
# ("bullseye"), whose root debootstrap makes, with a static Qt built against that root
# (scripts/static-qt.sh). Roots and Qt live in the cache; the system's apt configuration
# stays untouched.
source "$root/scripts/static-qt.sh"

portable_build=${NABORIUM_PORTABLE_BUILD_DIR:-$root/build-portable}

# What the build needs on this machine (scripts/build-portable; python3 for the bill of
# materials, scripts/sbom.py), and what its tests run besides the tools of the Linux tests.
portable_packages="cmake ninja-build binutils debootstrap qt6-base-dev qt6-base-dev-tools dpkg-dev
    patch rpm qt6-l10n-tools qt6-translations-l10n xsltproc python3"
# The repositories' tests: what scripts/publish needs, and dnf to read the rpm one; the SPDX
# licence list for the bill of materials' (tests/package/spdx_check.py).
portable_test_packages="lintian rpmlint file fonts-dejavu-core gnupg apt-utils createrepo-c
    xz-utils dnf node-spdx-license-ids node-spdx-exceptions"

portable_suite=bullseye
# The libraries the program and its Qt are built against, with their headers, and the
# compiler: Debian 11's. The .deb depends on the run-time halves of the libraries.
portable_root_packages="g++-10 libxcb1-dev libxcb-icccm4-dev libxcb-image0-dev
    libxcb-keysyms1-dev libxcb-randr0-dev libxcb-render-util0-dev libxcb-render0-dev
    libxcb-shape0-dev libxcb-shm0-dev libxcb-sync-dev libxcb-xfixes0-dev libxcb-xkb-dev
    libxcb-xinput-dev libx11-dev libx11-xcb-dev libxkbcommon-dev libxkbcommon-x11-dev
    libfontconfig1-dev libfreetype6-dev libatspi2.0-dev"

# The libraries every X11 desktop has, which the portable program takes from the system:
# the root of its test without a font or a package source has them and nothing more.
portable_desktop_packages="libx11-6 libx11-xcb1 libxcb1 libxcb-icccm4 libxcb-image0
    libxcb-keysyms1 libxcb-randr0 libxcb-render-util0 libxcb-render0 libxcb-shape0
    libxcb-shm0 libxcb-sync1 libxcb-xfixes0 libxcb-xkb1 libxkbcommon0 libxkbcommon-x11-0
    libfontconfig1 libfreetype6"

# The Linux platform: X11 through xcb with the libraries every X11 desktop has, linked;
# the screen-reader bridge's D-Bus, loaded when it starts; nothing of OpenGL, input
# devices, frame buffers or GTK. Gestures stay: the xcb platform's touchpad gestures do not
# compile without them.
linux_qt_options=(
    -DFEATURE_gestures=ON
    -DFEATURE_xcb=ON -DFEATURE_xkbcommon=ON -DFEATURE_xcb_sm=OFF
    -DFEATURE_fontconfig=ON -DFEATURE_freetype=ON -DFEATURE_system_freetype=ON
    -DFEATURE_dbus=ON -DFEATURE_dbus_linked=OFF -DFEATURE_accessibility_atspi_bridge=ON
    -DFEATURE_egl=OFF -DFEATURE_gbm=OFF -DFEATURE_kms=OFF -DFEATURE_libudev=OFF
    -DFEATURE_evdev=OFF -DFEATURE_libinput=OFF -DFEATURE_mtdev=OFF -DFEATURE_tslib=OFF
    -DFEATURE_linuxfb=OFF -DFEATURE_vnc=OFF -DFEATURE_eglfs=OFF -DFEATURE_gtk3=OFF
    -DFEATURE_cups=OFF
)

# The Debian archive this machine installs from, for the roots.
debian_mirror() {
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -e "$file" ] || continue
        awk '/^URIs:/ { uri = $2 } /^Suites:/ && !/-security/ && uri { print uri; exit }' "$file"
    done
    [ -f /etc/apt/sources.list ] &&
        awk '$1 == "deb" && $3 !~ /-security/ { print $2 }' /etc/apt/sources.list
}

# in_root ROOT COMMAND...: runs COMMAND in the root as root, non-interactively.
in_root() {
    local dir=$1
    shift
    DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8 chroot "$dir" "$@"
}

# debootstrap_minbase LABEL SUITE DIR MIRROR: debootstrap's minimal root of SUITE in DIR,
# its stages shown as lines beginning with LABEL, and a line every 100 steps on single
# packages.
debootstrap_minbase() {
    local label=$1
    debootstrap --variant=minbase "$2" "$3" "$4" 2>&1 | awk -v label="$label" '
        /^I: (Retrieving|Validating|Extracting|Unpacking|Configuring) [a-z0-9]/ {
            if (++n % 100 == 0) { print label ": " n " package steps"; fflush() }
            next
        }
        /^I: / { print label ": " substr($0, 4); fflush() }' || true
    [ -x "$3/usr/bin/apt-get" ] || { echo "$label: debootstrap failed"; return 1; }
}

# Sets base_root to Debian 11's minimal root (what debootstrap's minbase installs) and
# sysroot to that root with the build's packages, making either first if the cache lacks
# it. base_root is only ever copied.
portable_roots() {
    local base_key build_key mirror tmp
    base_key=$(echo "$portable_suite minbase" | sha256sum | cut -c1-12)
    build_key=$( { echo "$base_key"; echo $portable_root_packages; } | sha256sum | cut -c1-12)
    base_root=$qt_cache/debian-$portable_suite-minbase-$base_key
    sysroot=$qt_cache/debian-$portable_suite-build-$build_key
    mkdir -p "$qt_cache"
    exec 8>"$qt_cache/.lock-roots"
    flock 8
    if [ ! -f "$base_root.complete" ]; then
        mirror=$(debian_mirror | head -1)
        echo "Debian 11 root: debootstrap $portable_suite from $mirror (a minute or a quarter of an hour)"
        tmp=$base_root.tmp
        rm -rf "$tmp" "$base_root"
        debootstrap_minbase "Debian 11 root" "$portable_suite" "$tmp" "$mirror" || return 1
        mv "$tmp" "$base_root"
        touch "$base_root.complete"
    fi
    if [ ! -f "$sysroot.complete" ]; then
        echo "Debian 11 root: adding the compiler and the libraries to build against"
        tmp=$sysroot.tmp
        rm -rf "$tmp" "$sysroot"
        cp -a "$base_root" "$tmp"
        # shellcheck disable=SC2086
        { in_root "$tmp" apt-get update -q && in_root "$tmp" apt-get install -y -q \
            --no-install-recommends $portable_root_packages && in_root "$tmp" apt-get clean; } \
            >"$tmp.log" 2>&1 || { tail -20 "$tmp.log"; return 1; }
        # The compiler and the linker see the root from outside: absolute links in it would
        # point into this machine's own files.
        local link target
        find "$tmp" -xdev -type l -lname '/*' -print0 | while IFS= read -r -d '' link; do
            target=$(readlink "$link")
            ln -sfn "$(realpath -s -m --relative-to="$(dirname "$link")" "$tmp$target")" "$link"
        done
        mv "$tmp" "$sysroot"
        rm -f "$tmp.log"
        touch "$sysroot.complete"
    fi
    exec 8>&-
    export NABORIUM_SYSROOT=$sysroot
}

# Sets desktop_root to a copy of Debian 11's minimal root with the X11 desktop's libraries
# but no font at all and no package source (apt's lists empty), making it first if the
# cache lacks it: a lab machine that installs the package with dpkg alone. fontconfig's
# configuration asks for a font package, which is taken out again against its will.
portable_desktop_root() {
    portable_roots
    local key tmp fonts
    key=$( { echo "$base_root"; echo $portable_desktop_packages; } | sha256sum | cut -c1-12)
    desktop_root=$qt_cache/debian-$portable_suite-desktop-nofonts-$key
    exec 8>"$qt_cache/.lock-roots"
    flock 8
    if [ ! -f "$desktop_root.complete" ]; then
        tmp=$desktop_root.tmp
        rm -rf "$tmp" "$desktop_root"
        echo "Debian 11 root without fonts: copying the minimal root"
        cp -a "$base_root" "$tmp"
        echo "Debian 11 root without fonts: apt-get install of the X11 libraries"
        # shellcheck disable=SC2086
        { in_root "$tmp" apt-get update -q && in_root "$tmp" apt-get install -y -q \
            --no-install-recommends $portable_desktop_packages; } \
            >"$tmp.log" 2>&1 || { tail -20 "$tmp.log"; return 1; }
        # The packages that put files under /usr/share/fonts.
        fonts=$(find "$tmp/usr/share/fonts" -type f -printf '/usr/share/fonts/%P\n' 2>/dev/null |
            xargs -r chroot "$tmp" dpkg-query -S 2>/dev/null | sed 's/:.*//; s/, /\n/g' | sort -u)
        echo "Debian 11 root without fonts: removing $(echo $fonts) and apt's lists"
        # shellcheck disable=SC2086
        [ -z "$fonts" ] || in_root "$tmp" dpkg --purge --force-depends $fonts >>"$tmp.log" 2>&1 ||
            { tail -20 "$tmp.log"; return 1; }
        in_root "$tmp" apt-get clean
        rm -rf "$tmp"/var/lib/apt/lists/*
        : >"$tmp/etc/apt/sources.list"
        mv "$tmp" "$desktop_root"
        rm -f "$tmp.log"
        touch "$desktop_root.complete"
    fi
    exec 8>&-
}

# Every Debian 11 root the build and its tests use.
portable_roots_all() {
    portable_roots
    portable_desktop_root
}

# Sets qt_prefix to the static Qt for Linux, building it (and the root it is built
# against) first if the cache lacks it.
portable_qt() {
    portable_roots
    static_qt linux "$root/cmake/x86_64-linux-gnu-portable.cmake" \
        "$(sha256sum <"$sysroot/var/lib/dpkg/status")" \
        "${qt_common_options[@]}" "${linux_qt_options[@]}"
}

# Configures and builds the portable program and its two packages into $portable_build.
build_portable() {
    portable_qt
    configured_for_qt "$portable_build"
    cmake -S "$root" -B "$portable_build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DNABORIUM_WERROR=ON -DNABORIUM_PORTABLE=ON "$@"
    cmake --build "$portable_build" -j "$jobs"
    # umask 022: CPack gives the .deb's own members the modes the umask leaves.
    (cd "$portable_build" && umask 022 && cpack -G "DEB;RPM" >cpack.log 2>&1) \
        || { tail -30 "$portable_build/cpack.log"; return 1; }
}
