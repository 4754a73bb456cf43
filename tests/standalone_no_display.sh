#!/usr/bin/env bash
# Starts the standalone app with no graphical display, once with DISPLAY
# unset and once naming a display no X server answers for: each time it must
# say so in one line on standard error and exit with a failure status, not
# crash and not hang.
set -u
app="$1"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
failed=0
for display in "" ":97"; do
    if [ -z "$display" ]; then what="DISPLAY unset"; else what="DISPLAY=$display (no server)"; fi
    if [ -z "$display" ]; then
        env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" XDG_CONFIG_HOME="$home/.config" \
            timeout 30 "$app" >"$home/out" 2>"$home/err"
    else
        env -u WAYLAND_DISPLAY DISPLAY="$display" HOME="$home" XDG_CONFIG_HOME="$home/.config" \
            timeout 30 "$app" >"$home/out" 2>"$home/err"
    fi
    status=$?
    # A debug build's framework prints its version before anything of ours
    # runs; a release build does not.
    grep -v '^JUCE v[0-9.]*$' "$home/err" >"$home/said"
    lines=$(wc -l <"$home/said")
    if [ "$status" -eq 0 ] || [ "$status" -eq 124 ] || [ "$status" -ge 128 ]; then
        echo "$what: exit status $status (0 is success, 124 still running, 128 and above a signal)"
        failed=1
    fi
    if [ "$lines" -ne 1 ] || ! grep -q "needs a graphical display" "$home/said"; then
        echo "$what: standard error is not the one line about the display:"
        cat "$home/err"
        failed=1
    fi
    echo "$what: status $status, said: $(cat "$home/said")"
done
exit $failed
