# Build for x86-64 Linux with glibc 2.28 and later: the compiler, the C and C++ libraries
# and the headers are Debian 11's, from the root that scripts/portable.sh makes and names
# in NABORIUM_SYSROOT; assembler, linker and the tools come from the build machine.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

if(NOT DEFINED ENV{NABORIUM_SYSROOT})
    message(FATAL_ERROR "NABORIUM_SYSROOT names no root: scripts/build-portable sets it")
endif()
set(CMAKE_SYSROOT $ENV{NABORIUM_SYSROOT})
set(CMAKE_C_COMPILER ${CMAKE_SYSROOT}/usr/bin/x86_64-linux-gnu-gcc-10)
set(CMAKE_CXX_COMPILER ${CMAKE_SYSROOT}/usr/bin/x86_64-linux-gnu-g++-10)
# The root's binutils would need its own libraries: this machine's, as the compiler uses.
foreach(tool AR RANLIB NM OBJCOPY OBJDUMP READELF STRIP LINKER ADDR2LINE)
    string(TOLOWER ${tool} name)
    if(name STREQUAL "linker")
        set(name ld)
    endif()
    set(CMAKE_${tool} /usr/bin/${name} CACHE FILEPATH "")
endforeach()

# Libraries, headers and packages from the root only; programs from the build machine.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${CMAKE_SYSROOT})
set(ENV{PKG_CONFIG_LIBDIR}
    ${CMAKE_SYSROOT}/usr/lib/x86_64-linux-gnu/pkgconfig:${CMAKE_SYSROOT}/usr/share/pkgconfig)
