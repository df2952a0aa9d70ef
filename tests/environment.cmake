# What the tests of the program pin, whatever desktop they run on (included wherever tests
# are added). naborium_test_desktop: no platform theme and no style of the desktop's, and
# no desktop that would pick one; naborium_test_fonts: the suite's own font configuration
# (tests/fonts.conf), for tests that run the program on this machine's files.
set(naborium_test_desktop QT_QPA_PLATFORMTHEME= QT_STYLE_OVERRIDE= XDG_CURRENT_DESKTOP=
    DESKTOP_SESSION= KDE_FULL_SESSION= GNOME_DESKTOP_SESSION_ID=)
set(naborium_test_fonts FONTCONFIG_FILE=${CMAKE_CURRENT_LIST_DIR}/fonts.conf)
