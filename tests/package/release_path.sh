#!/bin/bash
# scripts/release in a clone whose path holds a space stops at once, with one line that says
# why, before it installs, configures or builds anything.
set -eu
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clone="$work/Мои проекты/naborium"
mkdir -p "$clone/scripts"
# The script alone: anything it went on to use would be missing and fail differently.
cp "$source_dir/scripts/release" "$clone/scripts/"
status=0
timeout 20 bash "$clone/scripts/release" >"$work/out" 2>"$work/err" || status=$?
fail() {
    echo "FAIL: $*"
    echo "--- stdout:"; cat "$work/out"
    echo "--- stderr:"; cat "$work/err"
    exit 1
}
[ "$status" -eq 1 ] || fail "exit status $status, not 1"
[ ! -s "$work/out" ] || fail "wrote to standard output"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "not one line of reason"
grep -q "space" "$work/err" || fail "the reason does not name the space"
grep -qF "$clone" "$work/err" || fail "the reason does not name the path"
[ "$(ls -A "$clone")" = scripts ] || fail "made $(ls -A "$clone" | tr '\n' ' ')"
echo "PASS: $(cat "$work/err")"
