# The hooks of the platform x11: the program of this machine (the Debian build, or the
# portable program, also installed in a Debian 11 root), on the X server. Each platform
# file defines the same hooks under its own prefix (platform-wine.sh: wine_); lib.sh's
# helpers call the current platform's (x11_platform, set by x11_init and wine_init):
#   PREFIX_platform_init     how the program starts (app_launcher, x11_start_timeout) and
#                            how typed text is checked (x11_check_runs, x11_type_attempts)
#   PREFIX_read_selected S KEYS...  selects with KEYS (xdotool key syntax) and sets
#                            x11_read to the selected text; S: how long a copy may take
#   PREFIX_switch_layout L   switches the keyboard to the single-group layout L
#   PREFIX_platform_cleanup  ends what the platform leaves running (at the test's exit)

x11_platform_init() {
    app_launcher=()
    if [ -n "${NABORIUM_ROOT:-}" ]; then
        # shellcheck disable=SC2016
        app_launcher=(unshare --mount -- sh -c \
            'mkdir -p "$0/tmp/.X11-unix" && mount --bind /tmp/.X11-unix "$0/tmp/.X11-unix" &&
             exec chroot "$0" "$@"' "$NABORIUM_ROOT")
    fi
    # Each run of a text in one layout is read back as soon as it is typed.
    x11_check_runs=1
    x11_type_attempts=1
}

# The selected text becomes the X PRIMARY selection, which the program owns then.
x11_read_selected() {
    shift
    _take_selection primary
    key "$@"
    poll "$x11_timeout" _marker_gone ||
        fail "$* selected nothing: the field is empty or no field has the focus"
    _drop_marker
}

x11_switch_layout() {
    setxkbmap -layout "$1" || fail "setxkbmap -layout $1 failed"
}

x11_platform_cleanup() {
    :
}
