# The platform x11: the program of this machine (the Debian build, or the portable program,
# also installed in a Debian 11 root) on the X server. app_init sources this file for a
# program that does not end in .exe; platform-wine.sh beside it has the same hooks under
# wine_. A hook uses nothing of the library: it answers on standard output or by its exit
# status, and the library does the rest.
#   PREFIX_problem BINARY     prints what keeps the program from running here, if anything
#   PREFIX_environment        exports what every program of the platform is told
#   PREFIX_exec BINARY ARGS…  becomes the program (exec), in the process that app_start made
#   PREFIX_run PROGRAM ARGS…  runs another program of the platform to its end
#   PREFIX_start_seconds S    how long the first window may take, S being any wait's time
#   PREFIX_typing             how typed text is read back: "runs 1", after each run in one
#                             layout, or "field N", once the field is typed, with N tries
#   PREFIX_selection          the X selection a field's selected text reaches: primary or
#                             clipboard
#   PREFIX_copy_key           the key that copies the selection there, if one must, and how
#                             many tries a read takes, "none 1" where none is needed
#   PREFIX_switch_layout L    switches the keyboard to the single-group layout L
#   PREFIX_cleanup            ends what the platform leaves running (at the test's exit)

# With NABORIUM_ROOT set, the program is the one installed in that root and runs there,
# chroot'ed, with the X server's socket mounted in.
x11_problem() {
    [ -n "$1" ] && [ -x "${NABORIUM_ROOT:-}$1" ] || echo "no executable given (got '${NABORIUM_ROOT:-}$1')"
}

x11_environment() {
    :
}

x11_exec() {
    if [ -n "${NABORIUM_ROOT:-}" ]; then
        # shellcheck disable=SC2016
        exec unshare --mount -- sh -c \
            'mkdir -p "$0/tmp/.X11-unix" && mount --bind /tmp/.X11-unix "$0/tmp/.X11-unix" &&
             exec chroot "$0" "$@"' "$NABORIUM_ROOT" "$@"
    fi
    exec "$@"
}

x11_run() {
    "$@"
}

x11_start_seconds() {
    echo "$1"
}

# Each run of a text in one layout is read back as soon as it is typed.
x11_typing() {
    echo runs 1
}

# The selected text becomes the PRIMARY selection, which the program owns then.
x11_selection() {
    echo primary
}

x11_copy_key() {
    echo none 1
}

x11_switch_layout() {
    setxkbmap -layout "$1"
}

x11_cleanup() {
    :
}
