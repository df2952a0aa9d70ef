# The software bill of materials of a program that carries its libraries linked in (the
# Windows and the portable program), included after the program's link settings: the linker
# writes a map of every archive member and object it took, and scripts/sbom.py names each
# component from it and from the databases that say where it came from (docs/release.md).
# naborium.spdx.json lies beside the program; scripts/release copies it into dist/.
#
# naborium_sbom(FILE_NAME DISTRO SUPPLIER): FILE_NAME is the program's name in dist/, DISTRO
# the Debian whose packages the toolchain's or the root's static libraries are (debian-12, or
# debian-11 for the portable program's root, CMAKE_SYSROOT), SUPPLIER our organisation.
find_program(NABORIUM_PYTHON3 python3 REQUIRED)
set(naborium_map ${CMAKE_BINARY_DIR}/naborium.map)
target_link_options(naborium PRIVATE LINKER:-Map=${naborium_map})

function(naborium_sbom file_name distro supplier)
    if(CMAKE_SYSROOT)
        set(sysroot ${CMAKE_SYSROOT})
    else()
        set(sysroot /)
    endif()
    set(sbom ${CMAKE_BINARY_DIR}/naborium.spdx.json)
    set(arguments
        --program $<TARGET_FILE:naborium> --file-name ${file_name}
        --build-dir ${CMAKE_BINARY_DIR} --qt-prefix ${QT6_INSTALL_PREFIX}
        --sysroot ${sysroot} --distro ${distro}
        # The static Qts are built from the source of this machine's Qt, Debian 12's, and
        # Qt's Russian texts come from its catalogue (resources/CMakeLists.txt).
        --host-distro debian-12
        --made-from translations/qtbase_ru.qm=${NABORIUM_QT_CATALOGUE}
        --version ${PROJECT_VERSION} --supplier ${supplier}
        --namespace ${NABORIUM_AUTHOR_URL}naborium/spdx
        --copyright ${PROJECT_SOURCE_DIR}/LICENSE
        --epoch ${NABORIUM_SOURCE_DATE_EPOCH})
    add_custom_command(OUTPUT ${sbom}
        COMMAND ${NABORIUM_PYTHON3} ${PROJECT_SOURCE_DIR}/scripts/sbom.py
            --map ${naborium_map} ${arguments} --output ${sbom}
        DEPENDS naborium ${PROJECT_SOURCE_DIR}/scripts/sbom.py ${QT6_INSTALL_PREFIX}/source.txt
        COMMENT "Making naborium.spdx.json, the program's bill of materials"
        VERBATIM)
    # For the tests (tests/package/sbom_test.py), which run it on doctored maps.
    set_property(GLOBAL PROPERTY naborium_sbom_arguments ${arguments})
    add_custom_target(sbom ALL DEPENDS ${sbom})
endfunction()
