# Sourced by scripts/build-windows and scripts/test (after setup.sh): the Windows program,
# cross-built with mingw-w64 against a static Qt for 64-bit Windows. That Qt is built once
# from Debian's own qt6-base source (the version of the host Qt, whose tools it uses) and
# kept in a cache outside the work tree, keyed by that version and the options below.

windows_build=${NABORIUM_WINDOWS_BUILD_DIR:-$root/build-windows}

# What the cross-build needs (scripts/build-windows), and what its tests run besides the
# tools of the Linux tests.
windows_packages="cmake g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 ninja-build
    qt6-base-dev qt6-base-dev-tools dpkg-dev patch icoutils wixl msitools"
windows_test_packages="wine wine64 fonts-wine fonts-liberation libxml2-utils"

qt_cache=${NABORIUM_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/naborium}

# Only what the program uses. OpenGL goes as configure's -no-opengl has it (turning off
# the feature alone leaves dynamic OpenGL on, which the windows plugin cannot build
# then). The source is repacked without wintab.h, so no tablet events; DirectWrite 3
# would be referenced from the windows plugin but not built without Direct2D.
qt_options=(
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_xml=OFF -DFEATURE_dbus=OFF
    -DINPUT_opengl=no -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF
    -DFEATURE_testlib=OFF -DFEATURE_gif=OFF -DFEATURE_vulkan=OFF -DFEATURE_zstd=OFF
    -DFEATURE_icu=OFF -DFEATURE_glib=OFF -DFEATURE_freetype=OFF -DFEATURE_fontconfig=OFF
    -DFEATURE_direct2d=OFF -DFEATURE_tabletevent=OFF -DFEATURE_directwrite3=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_doubleconversion=OFF
)

# Sets qt_prefix to an installed Qt for Windows, building it first if the cache lacks it.
windows_qt() {
    local version key work
    version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
    key=$( { echo "$version"; printf '%s\n' "${qt_options[@]}"; \
             cat "$root/cmake/x86_64-w64-mingw32.cmake"; } | sha256sum | cut -c1-12)
    qt_prefix=$qt_cache/qt-${version%%+*}-mingw-static-$key
    mkdir -p "$qt_cache"
    # One build at a time; a second caller waits and then reuses it.
    exec 9>"$qt_cache/.lock"
    flock 9
    if [ -f "$qt_prefix/.complete" ]; then
        echo "Qt for Windows: reusing $qt_prefix"
        exec 9>&-
        return 0
    fi
    work=$qt_cache/work-$key
    rm -rf "$work" "$qt_prefix"
    mkdir -p "$work"
    echo "Qt for Windows: building Qt $version into $qt_prefix (about 30 minutes on 2 cores)"
    fetch_qt_source "$version" "$work"
    # Qt's installed toolchain refers to the one it was built with: keep a copy by it.
    mkdir -p "$qt_prefix"
    cp "$root/cmake/x86_64-w64-mingw32.cmake" "$qt_prefix/toolchain.cmake"
    local started=$SECONDS
    cmake -S "$work/source" -B "$work/build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$qt_prefix/toolchain.cmake" \
        -DCMAKE_INSTALL_PREFIX="$qt_prefix" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        "${qt_options[@]}" >"$work/configure.log" 2>&1 \
        || { tail -50 "$work/configure.log"; return 1; }
    echo "Qt for Windows: configured in $((SECONDS - started)) s; building"
    # ninja's own progress, thinned to a line every 5 %.
    ninja -C "$work/build" -j "$(nproc)" 2>&1 | tee "$work/build.log" | ninja_progress
    if [ "${PIPESTATUS[0]}" -ne 0 ]; then
        grep -B2 -A20 -m1 'FAILED' "$work/build.log" || tail -50 "$work/build.log"
        return 1
    fi
    ninja -C "$work/build" install >"$work/install.log" 2>&1 \
        || { tail -50 "$work/install.log"; return 1; }
    touch "$qt_prefix/.complete"
    echo "Qt for Windows: built in $((SECONDS - started)) s"
    rm -rf "$work"
    exec 9>&-
}

# Reads ninja's output and prints its progress at every fifth per cent, with the seconds
# since $started.
ninja_progress() {
    local line done_steps steps percent next=0
    while IFS= read -r line; do
        [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]] || continue
        done_steps=${BASH_REMATCH[1]} steps=${BASH_REMATCH[2]}
        percent=$((100 * done_steps / steps))
        if [ "$percent" -ge "$next" ]; then
            echo "Qt for Windows: $percent % (step $done_steps of $steps, $((SECONDS - started)) s)"
            next=$((percent + 5))
        fi
    done
    return 0
}

# Debian's qt6-base source of the given version, unpacked into WORK/source with the
# security patches Debian applies to it. The deb-src entries live in a private apt
# configuration; the system's sources stay untouched.
fetch_qt_source() {
    local version=$1 work=$2 apt_dir=$2/apt
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/sources.list.d" "$work/download"
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -e "$file" ] || continue
        sed 's/^Types:.*\bdeb\b.*/Types: deb-src/' "$file" >"$apt_dir/sources.list.d/${file##*/}"
    done
    if [ -f /etc/apt/sources.list ]; then
        sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list >"$apt_dir/sources.list"
    fi
    touch "$apt_dir/sources.list"
    local apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list"
        -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
        -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache=")
    apt-get "${apt_opts[@]}" update -q >"$work/apt.log" 2>&1 \
        || { tail -20 "$work/apt.log"; return 1; }
    (cd "$work/download" && apt-get "${apt_opts[@]}" source --download-only -q "qt6-base=$version") \
        >>"$work/apt.log" 2>&1 || { tail -20 "$work/apt.log"; return 1; }
    dpkg-source --skip-patches -x "$work"/download/*.dsc "$work/source" >>"$work/apt.log" 2>&1 \
        || { tail -20 "$work/apt.log"; return 1; }
    local patch
    for patch in $(grep -i '^[^#]*cve' "$work/source/debian/patches/series" | cut -d' ' -f1); do
        echo "Qt for Windows: applying Debian's $patch"
        patch -d "$work/source" -p1 --quiet <"$work/source/debian/patches/$patch"
    done
}

# Configures and builds naborium.exe and the installer into $windows_build.
build_windows() {
    windows_qt
    cmake -S "$root" -B "$windows_build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DNABORIUM_WERROR=ON "$@"
    cmake --build "$windows_build" -j "$(nproc)"
}
