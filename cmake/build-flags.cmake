# How every binary of ours is compiled, and the static Qts with it (scripts/static-qt.sh
# includes this file in Qt's build): hardened as Debian builds its packages
# (dpkg-buildflags with hardening=+all), and with the build's own folders kept out of what
# it writes, so that the same source gives the same bytes in any folder.
set(naborium_c_cxx "$<COMPILE_LANGUAGE:C,CXX>")
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    add_compile_options("$<${naborium_c_cxx}:-fstack-protector-strong;-fstack-clash-protection;-fcf-protection>")
    add_link_options(LINKER:-z,relro LINKER:-z,now)
elseif(WIN32)
    # mingw-w64 has the stack protector and fortified calls, both in its libssp, which the
    # driver links when it sees the option; Windows' own control-flow guard it has not.
    add_compile_options("$<${naborium_c_cxx}:-fstack-protector-strong>")
    add_link_options(-fstack-protector-strong)
endif()
# Fortified calls need the optimiser; AddressSanitizer checks the same calls its own way.
if(NOT NABORIUM_SANITIZE)
    add_compile_definitions(
        "$<$<AND:${naborium_c_cxx},$<CONFIG:Release,RelWithDebInfo,MinSizeRel>>:_FORTIFY_SOURCE=2>")
endif()
# Every function and every datum in a section of its own, which the linker drops when
# nothing refers to it: what a static Qt's Core does for Qt's own modules, done here for
# the third-party libraries it bundles (HarfBuzz, libjpeg, PCRE2, zlib) and for ours too.
add_compile_options("$<${naborium_c_cxx}:-ffunction-sections;-fdata-sections>")
add_link_options(LINKER:--gc-sections)
# Paths in debug information, assertions and file names as the source tree has them.
add_compile_options("$<${naborium_c_cxx}:-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.;-ffile-prefix-map=${CMAKE_BINARY_DIR}=.>")
