# The helpers of the tests of the real binary (tests/x11/lib.sh) with Wine's environment,
# for the scripts that run Windows programs themselves (the prefix, the installer). Source
# it, then call wine_init "$exe".
source "$(dirname "${BASH_SOURCE[0]}")/../x11/lib.sh"
wine_environment
