# Helpers for the tests that drive the real naborium binary on an X server with a window
# manager (scripts/test starts Xvfb and openbox). Source it, then call app_init "$binary":
# a script of one behaviour runs against any build, the Debian one, the portable program
# or the Windows program under Wine (x11_init and wine_init choose the platform directly).
#
# The helpers, by concern:
#   app.sh        the process and its windows, the test's set-up and clean-up
#   screen.sh     where windows and controls are (from the layout files), pixels, clicks
#   keyboard.sh   layouts, keys, typing into a field with the text read back
#   selection.sh  reading a field's text through an X selection, pasting a file
#   program.sh    this program's right answers, marks, menus, labels and About window
# What differs between platforms sits in a few hooks of a platform file: platform-x11.sh
# here, ../windows/platform-wine.sh for Wine (how the program starts, how a field is read
# back, how the layout is switched, what is ended afterwards).
#
# The keyboard layout is restored and the program is killed when the test script exits,
# whichever way it exits.
x11_lib=$(dirname "${BASH_SOURCE[0]}")
source "$x11_lib/app.sh"
source "$x11_lib/screen.sh"
source "$x11_lib/keyboard.sh"
source "$x11_lib/selection.sh"
source "$x11_lib/program.sh"
source "$x11_lib/platform-x11.sh"
source "$x11_lib/../windows/platform-wine.sh"
