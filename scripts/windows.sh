# Sourced by scripts/build-windows and scripts/test (after setup.sh): the Windows program,
# cross-built with mingw-w64 against a static Qt for 64-bit Windows (scripts/static-qt.sh).
source "$root/scripts/static-qt.sh"

windows_build=${NABORIUM_WINDOWS_BUILD_DIR:-$root/build-windows}

# What the cross-build needs (scripts/build-windows), and what its tests run besides the
# tools of the Linux tests.
windows_packages="cmake g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 ninja-build faketime
    qt6-base-dev qt6-base-dev-tools dpkg-dev patch icoutils wixl msitools
    qt6-translations-l10n qt6-l10n-tools xsltproc osslsigncode openssl"
# gnupg and python3 (its time-stamping server) for the signed release's test.
windows_test_packages="wine wine64 fonts-wine fonts-liberation libxml2-utils gnupg python3"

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
