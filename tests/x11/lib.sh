# Helpers for the tests that drive the real naborium binary on an X server with a window
# manager (scripts/test starts them, xserver.sh). Source it, then call app_init "$binary":
# a script of one behaviour runs against any build, the Debian one, the portable program
# or the Windows program under Wine.
#
# The helpers, by concern:
#   xserver.sh    the X server and the window manager, started and checked
#   app.sh        the process and its windows, the test's set-up and clean-up, the platform
#   screen.sh     where windows and controls are (from the layout files), pixels, clicks
#   keyboard.sh   layouts, keys, typing into a field with the text read back
#   selection.sh  reading a field's text through an X selection, pasting a file
#   program.sh    this program's right answers, marks, menus, labels and About window
# What differs between platforms sits in the hooks of one platform file, which app_init
# sources: platform-x11.sh, or platform-wine.sh for Wine (how the program starts, how a
# field is read back, how the layout is switched, what is ended afterwards).
#
# A helper that finds something prints it (text=$(focused_text)); a failure inside $(...)
# ends the whole test too. The keyboard layout is restored and the program is killed when
# the test script exits, whichever way it exits.
lib_dir=$(dirname "${BASH_SOURCE[0]}")
source "$lib_dir/xserver.sh"
source "$lib_dir/app.sh"
source "$lib_dir/screen.sh"
source "$lib_dir/keyboard.sh"
source "$lib_dir/selection.sh"
source "$lib_dir/program.sh"
