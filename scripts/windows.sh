# Sourced by scripts/build-windows and scripts/test (after setup.sh): the Windows program,
# cross-built with mingw-w64 against a static Qt for 64-bit Windows (scripts/static-qt.sh).
source "$root/scripts/static-qt.sh"

windows_build=${NABORIUM_WINDOWS_BUILD_DIR:-$root/build-windows}

# What the cross-build needs (scripts/build-windows; python3 for the bill of materials,
# scripts/sbom.py), and what its tests run besides the tools of the Linux tests.
windows_packages="cmake g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 ninja-build faketime
    qt6-base-dev qt6-base-dev-tools dpkg-dev patch icoutils wixl msitools
    qt6-translations-l10n qt6-l10n-tools xsltproc osslsigncode openssl python3"
# gnupg and python3 (its time-stamping server) for the signed release's test; the SPDX
# licence list for the bill of materials' (tests/package/spdx_check.py).
windows_test_packages="wine wine64 fonts-wine fonts-liberation libxml2-utils gnupg python3
    libwine-dev debootstrap node-spdx-license-ids node-spdx-exceptions"

# Debian 13's Wine 10 for the UI Automation test (tests/windows/uia.sh): Wine 8's UI
# Automation core deadlocks on the first navigation into a Qt window's children, Wine 10's
# answers. Only Wine, its 64-bit half, and the fonts the prefix takes (tests/windows/prefix.sh).
wine10_suite=trixie
wine10_root_packages="wine wine64 libwine fonts-wine fonts-liberation"

# Windows' own fonts and drawing. The source is repacked without wintab.h, so no tablet
# events; DirectWrite 3 would be referenced from the windows plugin but not built without
# Direct2D. The Windows Vista style names the list, tree and table views, the spin box and
# the input dialog (and so the combo box and the item model it needs) unguarded: those
# stay in this Qt.
windows_qt_options=(
    -DFEATURE_dbus=OFF -DFEATURE_freetype=OFF -DFEATURE_fontconfig=OFF
    -DFEATURE_direct2d=OFF -DFEATURE_tabletevent=OFF -DFEATURE_directwrite3=OFF
    -DFEATURE_listview=ON -DFEATURE_treeview=ON -DFEATURE_tableview=ON -DFEATURE_spinbox=ON
    -DFEATURE_inputdialog=ON -DFEATURE_combobox=ON -DFEATURE_standarditemmodel=ON
)

# Sets qt_prefix to the static Qt for Windows, building it first if the cache lacks it.
windows_qt() {
    static_qt mingw "$root/cmake/x86_64-w64-mingw32.cmake" "" \
        "${qt_common_options[@]}" "${windows_qt_options[@]}"
}

# Configures and builds naborium.exe and the installer into $windows_build.
build_windows() {
    windows_qt
    configured_for_qt "$windows_build"
    cmake -S "$root" -B "$windows_build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DNABORIUM_WERROR=ON "$@"
    cmake --build "$windows_build" -j "$jobs"
}

# Debian 13's minimal root with Wine 10 (wine10_root_packages) in the cache, named after what
# goes into it: known without making it, so a background job that makes it need not hand
# it back.
wine10_root=$qt_cache/debian-$wine10_suite-wine-$(echo "$wine10_suite minbase $wine10_root_packages" |
    sha256sum | cut -c1-12)

# Makes $wine10_root if the cache lacks it, as the Debian 11 roots are made
# (scripts/portable.sh, which scripts/test sources too: debian_mirror, in_root). It holds the
# mount points the test binds the X server's socket and its own directory to.
make_wine10_root() {
    local mirror tmp started
    mkdir -p "$qt_cache"
    exec 7>"$qt_cache/.lock-wine10-root"
    flock 7
    if [ ! -f "$wine10_root.complete" ]; then
        started=$SECONDS
        mirror=$(debian_mirror | head -1)
        echo "Debian 13 root: debootstrap $wine10_suite from $mirror, then Wine 10 (a few minutes)"
        tmp=$wine10_root.tmp
        rm -rf "$tmp" "$wine10_root"
        debootstrap_minbase "Debian 13 root" "$wine10_suite" "$tmp" "$mirror" || return 1
        echo "Debian 13 root: apt-get install $wine10_root_packages"
        # shellcheck disable=SC2086
        { in_root "$tmp" apt-get update -q && in_root "$tmp" apt-get install -y -q \
            --no-install-recommends $wine10_root_packages && in_root "$tmp" apt-get clean; } \
            >"$tmp.log" 2>&1 || { tail -20 "$tmp.log"; return 1; }
        rm -rf "$tmp"/var/lib/apt/lists/*
        mkdir -p "$tmp/tmp/.X11-unix" "$tmp/test"
        mv "$tmp" "$wine10_root"
        rm -f "$tmp.log"
        touch "$wine10_root.complete"
        echo "Debian 13 root: ready in $((SECONDS - started)) s, $(du -sh "$wine10_root" | cut -f1)"
    fi
    exec 7>&-
}
