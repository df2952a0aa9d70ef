# The tests of the real binary that every Linux build of the program runs (included by
# tests/ and tests/portable/).
set(naborium_x11_tests ${CMAKE_CURRENT_LIST_DIR})
include(${CMAKE_CURRENT_LIST_DIR}/../environment.cmake)

# A test of the real binary on an X server: a bash script in tests/x11 that gets the
# program's path and any further arguments, in the environment tests/environment.cmake
# pins. The tests share one display and its keyboard layout, so they never
# run at once; without a display they are skipped (exit 77).
function(naborium_add_x11_test name script)
    add_test(NAME ${name}
        COMMAND bash ${naborium_x11_tests}/${script} $<TARGET_FILE:naborium> ${ARGN})
    set_tests_properties(${name} PROPERTIES
        LABELS x11
        RESOURCE_LOCK x11display
        SKIP_RETURN_CODE 77
        TIMEOUT 180
        ENVIRONMENT "QT_QPA_PLATFORM=xcb;${naborium_test_desktop};${naborium_test_fonts}")
endfunction()

naborium_add_x11_test(x11_startup startup.sh)
naborium_add_x11_test(x11_check_reset check_reset.sh)
naborium_add_x11_test(x11_about about.sh)
naborium_add_x11_test(x11_context_menu context_menu.sh)
naborium_add_x11_test(x11_accessibility accessibility.sh)
naborium_add_x11_test(x11_actions actions.sh)
naborium_add_x11_test(x11_magnifier magnifier.sh)
naborium_add_x11_test(x11_long_text_memo long_text.sh memo)
# Orca switched on while the program runs, with the bus's status off when it started (Orca
# and speech-dispatcher are Debian's, whichever build is tested).
naborium_add_x11_test(x11_screen_reader_later screen_reader_later.sh)
# Orca's word by word reading with Ctrl+Right and Ctrl+Left.
naborium_add_x11_test(x11_orca_words orca_words.sh)
# The accessibility bus started again while the program runs, then Orca.
naborium_add_x11_test(x11_bus_restart bus_restart.sh)
# Its own X servers, of several sizes; the lock only keeps it from competing for the
# processor with the tests that type.
naborium_add_x11_test(x11_placement placement.sh)
# On a Wayland desktop through Xwayland: weston nested on the X server, with its Xwayland.
naborium_add_x11_test(x11_xwayland_window xwayland.sh window)
naborium_add_x11_test(x11_xwayland_check xwayland.sh check)
naborium_add_x11_test(x11_xwayland_about xwayland.sh about)
