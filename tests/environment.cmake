# What the tests of the program pin, whatever desktop they run on (included wherever tests
# are added). naborium_test_desktop: no platform theme and no style of the desktop's, and
# no desktop that would pick one; naborium_test_fonts: the suite's own font configuration
# (tests/fonts.conf), for tests that run the program on this machine's files.
set(naborium_test_desktop QT_QPA_PLATFORMTHEME= QT_STYLE_OVERRIDE= XDG_CURRENT_DESKTOP=
    DESKTOP_SESSION= KDE_FULL_SESSION= GNOME_DESKTOP_SESSION_ID=)
set(naborium_test_fonts FONTCONFIG_FILE=${CMAKE_CURRENT_LIST_DIR}/fonts.conf)

# naborium_offscreen_test(TEST PROGRAM [SCREEN name] [SCALE factor] [ARGS argument...]): runs a
# QTest program on Qt's offscreen platform, with the desktop and the fonts pinned. Its screen
# is the platform's own, 800 × 800, unless SCREEN names one of tests/screens/; SCALE has Qt
# scale the whole user interface by that factor.
function(naborium_offscreen_test test program)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "SCREEN;SCALE" "ARGS")
    set(platform offscreen)
    if(arg_SCREEN)
        string(APPEND platform
            ":configfile=${CMAKE_CURRENT_FUNCTION_LIST_DIR}/screens/${arg_SCREEN}.json")
    endif()
    set(environment QT_QPA_PLATFORM=${platform} ${naborium_test_desktop} ${naborium_test_fonts})
    if(arg_SCALE)
        list(APPEND environment QT_SCALE_FACTOR=${arg_SCALE})
    endif()
    add_test(NAME ${test} COMMAND ${program} ${arg_ARGS})
    set_tests_properties(${test} PROPERTIES LABELS offscreen ENVIRONMENT "${environment}")
endfunction()
