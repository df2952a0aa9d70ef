# The portable Linux program (scripts/build-portable), included by packaging/: Qt, the C++
# run-time and libgcc linked in; from the system only glibc 2.28 or later and the
# libraries every X11 desktop has, each by a name that Debian 10 already ships. Its
# packages: a .deb for Astra Linux and the Debian family, an .rpm for ALT and RED OS. It
# carries the layout's faces itself (NABORIUM_FONTS), so neither package asks for a font:
# what they depend on, every X11 desktop has, and dpkg -i or rpm -i alone installs them.

target_link_options(naborium PRIVATE -static-libstdc++ -static-libgcc)
target_sources(naborium PRIVATE ${CMAKE_CURRENT_LIST_DIR}/glibc-2.28.cpp)
foreach(function exp exp2 log log2 pow pthread_cond_clockwait)
    target_link_options(naborium PRIVATE LINKER:--wrap=${function})
endforeach()
target_link_libraries(naborium PRIVATE ${CMAKE_DL_LIBS})
# What it holds, for dist/ (docs/release.md): Qt, the root's static libraries, the faces.
include(${PROJECT_SOURCE_DIR}/cmake/sbom.cmake)
naborium_sbom(naborium-${PROJECT_VERSION}-linux-x86_64 debian-11 ${CPACK_PACKAGE_VENDOR})

set(CPACK_GENERATOR DEB RPM)
# Formats that the oldest package tools of the labs read (Debian 10's dpkg, on which Astra
# 1.7 is built, and older rpm read no zstd), whatever the build machine's defaults.
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_RPM_COMPRESSION_TYPE xz)

# The libraries its NEEDED entries name, by the packages and versions Debian 10 has
# (fontconfig from the version that parses a configuration from memory, for the alias of
# Arial). libdbus-1 is loaded when a screen reader is on.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6 (>= 2.28), libfontconfig1 (>= 2.12.6), libfreetype6 (>= 2.8), libx11-6, libx11-xcb1,"
    " libxcb1 (>= 1.12), libxcb-icccm4 (>= 0.4.1), libxcb-image0 (>= 0.4.0),"
    " libxcb-keysyms1 (>= 0.4.0), libxcb-randr0 (>= 1.12), libxcb-render-util0 (>= 0.3.9),"
    " libxcb-render0, libxcb-shape0, libxcb-shm0, libxcb-sync1, libxcb-xfixes0,"
    " libxcb-xkb1, libxkbcommon0 (>= 0.8), libxkbcommon-x11-0 (>= 0.8)")
string(JOIN "" CPACK_DEBIAN_PACKAGE_DEPENDS ${CPACK_DEBIAN_PACKAGE_DEPENDS})
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libdbus-1-3)

# rpmbuild finds the libraries from the binary's NEEDED entries.
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_RELEASE 1)
# The program is MIT, the faces it carries OFL-1.1 (SPDX names).
set(CPACK_RPM_PACKAGE_LICENSE "MIT AND OFL-1.1")
set(CPACK_RPM_PACKAGE_SUMMARY "Typing exercises for fifth-grade informatics lessons")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_RPM_PACKAGE_GROUP Education)
set(CPACK_RPM_PACKAGE_URL "${CPACK_PACKAGE_HOMEPAGE_URL}")
set(CPACK_RPM_PACKAGE_AUTOREQPROV ON)
set(CPACK_RPM_PACKAGE_SUGGESTS "libdbus-1.so.3()(64bit)")
# The folders the package's files go in belong to the system.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
    /usr/share/applications /usr/share/metainfo /usr/share/icons /usr/share/icons/hicolor)
foreach(size IN LISTS naborium_icon_sizes)
    list(APPEND CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
        /usr/share/icons/hicolor/${size}x${size} /usr/share/icons/hicolor/${size}x${size}/apps)
endforeach()
# No build-id links: the package holds the program and its data, nothing else. The same
# bytes from the same source: no name of the machine that packs, and the build time and the
# files' times from SOURCE_DATE_EPOCH, which cpack sets (packaging/CMakeLists.txt).
string(JOIN "\n" CPACK_RPM_SPEC_MORE_DEFINE
    "%define _build_id_links none"
    "%define packager ${CPACK_PACKAGE_CONTACT}"
    "%define _buildhost reproducible"
    "%define use_source_date_epoch_as_buildtime 1"
    "%define clamp_mtime_to_source_date_epoch 1")
