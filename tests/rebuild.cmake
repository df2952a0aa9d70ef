# naborium_add_rebuild_test(NAME FILE|cpack:GENERATOR...): the test that builds a copy of
# the source a second time (rebuild.sh), configured as this tree is, and compares the FILEs
# and the packages of each GENERATOR with this tree's.
function(naborium_add_rebuild_test name)
    set(options -G ${CMAKE_GENERATOR} -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
        -DCMAKE_CXX_FLAGS=${CMAKE_CXX_FLAGS}
        -DNABORIUM_WERROR=${NABORIUM_WERROR} -DNABORIUM_PORTABLE=${NABORIUM_PORTABLE}
        -DNABORIUM_FONTS=${NABORIUM_FONTS} -DNABORIUM_SANITIZE=${NABORIUM_SANITIZE}
        -DNABORIUM_AUTHOR_NAME=${NABORIUM_AUTHOR_NAME}
        -DNABORIUM_AUTHOR_EMAIL=${NABORIUM_AUTHOR_EMAIL}
        -DNABORIUM_AUTHOR_URL=${NABORIUM_AUTHOR_URL}
        -DNABORIUM_QT_CATALOGUE=${NABORIUM_QT_CATALOGUE})
    if(CMAKE_TOOLCHAIN_FILE)
        list(APPEND options -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE})
    endif()
    add_test(NAME ${name}
        COMMAND bash ${PROJECT_SOURCE_DIR}/tests/rebuild.sh ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}
            ${NABORIUM_SOURCE_DATE_EPOCH} ${ARGN} -- ${options})
    # The portable build's compiler lives in the root that NABORIUM_SYSROOT names.
    if(CMAKE_SYSROOT)
        set_tests_properties(${name} PROPERTIES ENVIRONMENT NABORIUM_SYSROOT=${CMAKE_SYSROOT})
    endif()
    # A build of its own on every core: ctest runs nothing beside it on a 2-core machine.
    set_tests_properties(${name} PROPERTIES TIMEOUT 900 PROCESSORS 2)
endfunction()
