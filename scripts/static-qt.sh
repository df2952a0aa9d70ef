# Sourced by scripts/windows.sh and scripts/portable.sh: a static Qt built once from
# Debian's own qt6-base source (the version of the host Qt, whose tools it uses), with the
# security patches Debian applies to it and our own (packaging/qt/*.patch), and kept in a
# cache outside the work tree under a name made of its version and of everything that
# shapes it.

qt_cache=${NABORIUM_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/naborium}
qt_own_patches=$(cd "$(dirname "${BASH_SOURCE[0]}")/../packaging/qt" && pwd)
# Compiled with the program's own flags: hardened, and with the build's folders mapped away.
qt_build_flags=$(cd "$(dirname "${BASH_SOURCE[0]}")/../cmake" && pwd)/build-flags.cmake
# The prefix a static Qt is configured for is compiled into its core library, and so into
# every program linked against it; the cache's folder depends on the user's home. So each Qt
# is configured for this fixed prefix, installed into a staging folder and moved into the
# cache, where its CMake files find it wherever it lies.
qt_install_prefix=/opt/naborium-qt
# The patches of one Qt only, by its NAME: packaging/qt/windows/*.patch, the Windows Qt's
# UI Automation, which the other Qt does not build (and so is not rebuilt for).
qt_only_patches() {
    case $1 in
        mingw) printf '%s\n' "$qt_own_patches"/windows/*.patch ;;
    esac
}

# What a cached Qt holds besides Qt itself (the bundled code's attributions, the list of
# patches): part of the cache's key, raised whenever that changes.
qt_cache_layout=2

# What both static Qts leave out: what the program does not use. Of the widgets it uses
# labels, line edits, push buttons, a main window with its menu bar, a text edit and the
# message box of the failure report; of the image formats JPEG (the About window's picture)
# and PNG (the styles' own pictures). A class that a style or a used widget merely names
# (qobject_cast, a branch for it) is linked whole with everything it uses in turn, so what
# goes here is what the program would otherwise carry. Item views, tab widgets, radio
# buttons, group boxes, check boxes, tool bars and sliders stay: without them Qt 6.4 does
# not compile (the common style's header gets QHash through the item views', the Windows
# styles name the tab widget's option, the radio button and the group box unguarded, the
# message box its check box, Qt Widgets' removed_api.cpp the tool bar) or leaves out more
# than it says (scroll bars, and so scroll areas, the text edit and the item views, need
# the slider); animations stay because the Windows Vista style needs them. OpenGL goes as configure's -no-opengl has it (turning off the feature
# alone leaves dynamic OpenGL on, which the windows plugin cannot build then). Third-party
# libraries come bundled and linked in. Compiled for size: start-up is spent waiting on
# the X server and on fontconfig, not in Qt's code.
qt_common_options=(
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release -DFEATURE_optimize_size=ON
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_xml=OFF
    -DINPUT_opengl=no -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF
    -DFEATURE_testlib=OFF -DFEATURE_gif=OFF -DFEATURE_vulkan=OFF -DFEATURE_zstd=OFF
    -DFEATURE_icu=OFF -DFEATURE_glib=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_doubleconversion=OFF
    # Core: the MIME database (only QIcon's files without a suffix and file icons ask it),
    # shared memory, the command line parser, the proxy and list models, other calendars,
    # gestures.
    -DFEATURE_mimetype=OFF -DFEATURE_sharedmemory=OFF -DFEATURE_systemsemaphore=OFF
    -DFEATURE_commandlineparser=OFF -DFEATURE_proxymodel=OFF -DFEATURE_stringlistmodel=OFF
    -DFEATURE_jalalicalendar=OFF -DFEATURE_hijricalendar=OFF -DFEATURE_gestures=OFF
    # Gui: session management (the program keeps nothing to save), What's This, undo
    # stacks (the line edit's and the text document's undo are their own), Markdown and
    # ODF, QMovie, QPicture, PDF, the tray icon, the item model, the file system model,
    # and the image formats BMP, PPM, XBM and ICO (the window icon is raw pixels, the
    # .exe's icon a resource of Windows'). Drag and drop stays: Qt 6.4's QApplication does
    # not compile without it.
    -DFEATURE_sessionmanager=OFF -DFEATURE_whatsthis=OFF
    -DFEATURE_undocommand=OFF -DFEATURE_textmarkdownreader=OFF
    -DFEATURE_textmarkdownwriter=OFF -DFEATURE_textodfwriter=OFF -DFEATURE_movie=OFF
    -DFEATURE_picture=OFF -DFEATURE_pdf=OFF -DFEATURE_systemtrayicon=OFF
    -DFEATURE_standarditemmodel=OFF -DFEATURE_filesystemmodel=OFF
    -DFEATURE_imageformat_bmp=OFF -DFEATURE_imageformat_ppm=OFF
    -DFEATURE_imageformat_xbm=OFF -DFEATURE_ico=OFF
    # Widgets.
    -DFEATURE_mdiarea=OFF -DFEATURE_dockwidget=OFF
    -DFEATURE_wizard=OFF -DFEATURE_graphicsview=OFF -DFEATURE_colordialog=OFF
    -DFEATURE_progressdialog=OFF -DFEATURE_errormessage=OFF -DFEATURE_splashscreen=OFF
    -DFEATURE_lcdnumber=OFF -DFEATURE_dial=OFF -DFEATURE_keysequenceedit=OFF
    -DFEATURE_commandlinkbutton=OFF -DFEATURE_toolbox=OFF
    -DFEATURE_textbrowser=OFF -DFEATURE_syntaxhighlighter=OFF
    -DFEATURE_style_stylesheet=OFF
    -DFEATURE_listview=OFF -DFEATURE_treeview=OFF -DFEATURE_tableview=OFF
    -DFEATURE_columnview=OFF -DFEATURE_listwidget=OFF -DFEATURE_treewidget=OFF
    -DFEATURE_tablewidget=OFF -DFEATURE_datawidgetmapper=OFF -DFEATURE_completer=OFF
    -DFEATURE_combobox=OFF -DFEATURE_fontcombobox=OFF -DFEATURE_spinbox=OFF
    -DFEATURE_datetimeedit=OFF -DFEATURE_calendarwidget=OFF -DFEATURE_filedialog=OFF
    -DFEATURE_fontdialog=OFF -DFEATURE_inputdialog=OFF
    -DFEATURE_statusbar=OFF -DFEATURE_sizegrip=OFF -DFEATURE_splitter=OFF
    -DFEATURE_rubberband=OFF -DFEATURE_scroller=OFF -DFEATURE_graphicseffect=OFF
    -DFEATURE_progressbar=OFF -DFEATURE_undoview=OFF
)

# static_qt NAME TOOLCHAIN_FILE EXTRA_KEY OPTION...: sets qt_prefix to an installed static
# Qt, building it first if the cache lacks it. NAME labels the cache entry and the
# progress lines; EXTRA_KEY is whatever else the build depends on (a sysroot's contents).
static_qt() {
    local name=$1 toolchain=$2 extra_key=$3
    shift 3
    local version key work
    version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
    key=$( { echo "$version"; printf '%s\n' "$@"; cat "$toolchain" "$qt_own_patches"/*.patch \
             $(qt_only_patches "$name") "$qt_build_flags"; echo "$qt_install_prefix"; \
             echo "layout $qt_cache_layout"; [ -z "$extra_key" ] || echo "$extra_key"; } | sha256sum | cut -c1-12)
    qt_prefix=$qt_cache/qt-${version%%+*}-$name-static-$key
    mkdir -p "$qt_cache"
    # A Qt already built is used at once, even while the other one builds (.complete is
    # made last). Otherwise one build at a time; a second caller waits and then reuses it.
    if [ -f "$qt_prefix/.complete" ]; then
        echo "Qt ($name): reusing $qt_prefix"
        return 0
    fi
    exec 9>"$qt_cache/.lock"
    flock -n 9 || { echo "Qt ($name): waiting for another build of Qt to end"; flock 9; }
    if [ -f "$qt_prefix/.complete" ]; then
        echo "Qt ($name): reusing $qt_prefix"
        exec 9>&-
        return 0
    fi
    work=$qt_cache/work-$name-$key
    rm -rf "$work" "$qt_prefix"
    mkdir -p "$work"
    echo "Qt ($name): building Qt $version into $qt_prefix (about 25 minutes on 2 cores)"
    fetch_qt_source "$version" "$work" "$name"
    # Qt's installed toolchain refers to the one it was built with: keep a copy by it.
    mkdir -p "$qt_prefix"
    cp "$toolchain" "$qt_prefix/toolchain.cmake"
    local started=$SECONDS
    cmake -S "$work/source" -B "$work/build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$qt_prefix/toolchain.cmake" \
        -DCMAKE_INSTALL_PREFIX="$qt_install_prefix" -DCMAKE_PROJECT_INCLUDE="$qt_build_flags" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        "$@" >"$work/configure.log" 2>&1 \
        || { tail -50 "$work/configure.log"; return 1; }
    echo "Qt ($name): configured in $((SECONDS - started)) s; building"
    # ninja's own progress, thinned to a line every 5 %.
    ninja -C "$work/build" -j "$jobs" 2>&1 | tee "$work/build.log" | ninja_progress "$name"
    if [ "${PIPESTATUS[0]}" -ne 0 ]; then
        grep -B2 -A20 -m1 'FAILED' "$work/build.log" || tail -50 "$work/build.log"
        return 1
    fi
    DESTDIR="$work/install" ninja -C "$work/build" install >"$work/install.log" 2>&1 \
        || { tail -50 "$work/install.log"; return 1; }
    (shopt -s dotglob && mv "$work/install$qt_install_prefix"/* "$qt_prefix/") || return 1
    # What configure chose, for a reader of the cache.
    cp "$work/build/config.summary" "$qt_prefix/" 2>/dev/null || true
    # For the release's bill of materials: the source's version and the patches applied,
    # and every attribution of the code Qt bundles (each one's name, version and licence).
    cp "$work/source.txt" "$qt_prefix/source.txt"
    mkdir -p "$qt_prefix/attributions"
    (cd "$work/source" && find src -name qt_attribution.json -print0 | sort -z \
        | xargs -0 cp --parents -t "$qt_prefix/attributions") || return 1
    touch "$qt_prefix/.complete"
    echo "Qt ($name): built in $((SECONDS - started)) s"
    rm -rf "$work"
    exec 9>&-
}

# configured_for_qt BUILD_DIR: a build tree first configured against another Qt (the cache's
# key has changed since) starts afresh: CMake keeps the Qt it found first, whatever
# toolchain file it is given later.
configured_for_qt() {
    local cache=$1/CMakeCache.txt
    if [ -f "$cache" ] && ! grep -qxF "Qt6_DIR:PATH=$qt_prefix/lib/cmake/Qt6" "$cache"; then
        echo "$1 was configured against another Qt: configuring it afresh"
        rm -rf "$1"
    fi
}

# ninja_progress NAME: reads ninja's output and prints its progress at every fifth per
# cent, with the seconds since $started.
ninja_progress() {
    local line done_steps steps percent next=0
    while IFS= read -r line; do
        [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]] || continue
        done_steps=${BASH_REMATCH[1]} steps=${BASH_REMATCH[2]}
        percent=$((100 * done_steps / steps))
        if [ "$percent" -ge "$next" ]; then
            echo "Qt ($1): $percent % (step $done_steps of $steps, $((SECONDS - started)) s)"
            next=$((percent + 5))
        fi
    done
    return 0
}

# private_apt DIR: sets apt_opts to an apt configuration of its own under DIR whose
# sources are the system's, turned into deb-src entries; the system's sources stay
# untouched.
private_apt() {
    local apt_dir=$1 file
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/sources.list.d"
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -e "$file" ] || continue
        sed 's/^Types:.*\bdeb\b.*/Types: deb-src/' "$file" >"$apt_dir/sources.list.d/${file##*/}"
    done
    if [ -f /etc/apt/sources.list ]; then
        sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list >"$apt_dir/sources.list"
    fi
    touch "$apt_dir/sources.list"
    apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list"
        -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
        -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache=")
}

# fetch_qt_source VERSION WORK NAME: Debian's qt6-base source of the given version,
# unpacked into WORK/source with the security patches Debian applies to it, then ours.
fetch_qt_source() {
    local version=$1 work=$2 name=$3 apt_opts
    mkdir -p "$work/download"
    private_apt "$work/apt"
    apt-get "${apt_opts[@]}" update -q >"$work/apt.log" 2>&1 \
        || { tail -20 "$work/apt.log"; return 1; }
    (cd "$work/download" && apt-get "${apt_opts[@]}" source --download-only -q "qt6-base=$version") \
        >>"$work/apt.log" 2>&1 || { tail -20 "$work/apt.log"; return 1; }
    dpkg-source --skip-patches -x "$work"/download/*.dsc "$work/source" >>"$work/apt.log" 2>&1 \
        || { tail -20 "$work/apt.log"; return 1; }
    # source.txt: the source package and every patch applied, one "kind name sha256" a line.
    echo "source qt6-base $version $(sha256sum "$work"/download/*.orig.tar.* | cut -c1-64)" \
        >"$work/source.txt"
    local patch
    for patch in $(grep -i '^[^#]*cve' "$work/source/debian/patches/series" | cut -d' ' -f1); do
        echo "Qt ($name): applying Debian's $patch"
        patch -d "$work/source" -p1 --quiet <"$work/source/debian/patches/$patch"
        echo "debian $patch $(sha256sum <"$work/source/debian/patches/$patch" | cut -c1-64)" \
            >>"$work/source.txt"
    done
    for patch in "$qt_own_patches"/*.patch $(qt_only_patches "$name"); do
        echo "Qt ($name): applying our ${patch#"$qt_own_patches"/}"
        patch -d "$work/source" -p1 --quiet <"$patch" || return 1
        echo "ours ${patch#"$qt_own_patches"/} $(sha256sum <"$patch" | cut -c1-64)" >>"$work/source.txt"
    done
}
