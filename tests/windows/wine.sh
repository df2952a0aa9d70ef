# The library of the tests of the real binary (tests/x11/lib.sh) with the Wine platform
# picked and its environment exported, for the scripts that run Windows programs themselves
# (the prefix, the installer): app_run runs one. Source it; app_init "$exe" then starts as
# for any test.
source "$(dirname "${BASH_SOURCE[0]}")/../x11/lib.sh"
lib_platform wine
