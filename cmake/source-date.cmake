# The time the packages' files and the installer carry, as seconds since 1970: the
# commit's, so that one source packs to the same bytes whenever and wherever it is packed.
# SOURCE_DATE_EPOCH, when set, wins; a copy of the source without git takes the day of the
# newest release in the AppStream metadata, which is part of the source too.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(NABORIUM_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
    find_package(Git QUIET)
    if(GIT_EXECUTABLE)
        execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
            OUTPUT_VARIABLE NABORIUM_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
            ERROR_QUIET)
    endif()
endif()
if(NOT NABORIUM_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    file(READ ${PROJECT_SOURCE_DIR}/packaging/org.example.naborium.metainfo.xml metainfo)
    if(NOT metainfo MATCHES "<release [^>]*date=\"([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\"")
        message(FATAL_ERROR "No git, no SOURCE_DATE_EPOCH and no dated release in the metadata")
    endif()
    # Days since 1970-01-01 of a date in the Gregorian calendar, from a year that starts
    # in March (so that the leap day comes last).
    math(EXPR year "${CMAKE_MATCH_1}")
    math(EXPR month "${CMAKE_MATCH_2}")
    math(EXPR day "${CMAKE_MATCH_3}")
    if(month LESS_EQUAL 2)
        math(EXPR year "${year} - 1")
        math(EXPR month "${month} + 9")
    else()
        math(EXPR month "${month} - 3")
    endif()
    math(EXPR days "${year} * 365 + ${year} / 4 - ${year} / 100 + ${year} / 400
        + (153 * ${month} + 2) / 5 + ${day} - 1 - 719468")
    math(EXPR NABORIUM_SOURCE_DATE_EPOCH "${days} * 86400")
endif()
message(STATUS "Time stamps of the packages: ${NABORIUM_SOURCE_DATE_EPOCH} (SOURCE_DATE_EPOCH)")
