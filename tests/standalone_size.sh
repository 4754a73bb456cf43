#!/usr/bin/env bash
# Starts the standalone app three times on the current X display with one
# settings folder: the first start opens at 100 % and keeps that width in the
# settings; a width written there is the next start's size; a width too large
# for the screen gives the largest size that fits. Each time the whole window
# lies on the screen, also where the last position kept would put it lower,
# and a drag of its resize corner towards the screen's corner stops there.
# Exits 77 (skipped) when there is no display.
set -u
app="$1"
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY: skipped"; exit 77; }

home=$(mktemp -d)
settings="$home/.config/VOREL.settings"
trap 'rm -rf "$home"' EXIT

# The VOREL window's "width height x y" (x and y on the screen) as the X
# server has it now; nothing while there is none.
geometry() {
    local line size at
    line=$(xwininfo -root -tree 2>/dev/null | grep '"VOREL": ("VOREL"' | head -1)
    size=$(grep -oE '[0-9]+x[0-9]+\+' <<<"$line" | head -1)
    size=${size%+}
    at=$(grep -oE '\+-?[0-9]+\+-?[0-9]+$' <<<"$line")
    [ -n "$size" ] && [ -n "$at" ] || return 0
    echo "${size%x*} ${size#*x} $(cut -d+ -f2 <<<"$at") $(cut -d+ -f3 <<<"$at")"
}

# Runs the app until its window has settled, quits it and prints the
# window's "width height"; fails when any of the window lies off the screen.
window_size() {
    HOME="$home" XDG_CONFIG_HOME="$home/.config" "$app" >"$home/log" 2>&1 &
    local pid=$! now="" last="" same=0 deadline=$((SECONDS + 90))
    # The window shows at a small size, takes the editor's, then the frame's
    # around it and is placed once more: it has settled when the reads of
    # a second and a half agree, however slowly the machine gets there.
    while [ $SECONDS -lt $deadline ]; do
        sleep 0.25
        now=$(geometry)
        if [ -n "$now" ] && [ "$now" = "$last" ]; then same=$((same + 1)); else same=0; fi
        last=$now
        [ $same -ge 6 ] && [ "${now%% *}" -ge 800 ] && break
    done
    local w h x y
    read -r w h x y <<<"$now"
    # An interrupt quits the app as its own quit does: the settings are saved.
    kill -INT "$pid" 2>/dev/null
    for _ in $(seq 1 120); do kill -0 "$pid" 2>/dev/null || break; sleep 0.25; done
    kill -9 "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    [ $same -ge 6 ] && [ "${w:-0}" -ge 800 ] || { echo "no VOREL window settled ($now)" >&2; cat "$home/log" >&2; exit 1; }
    if [ "$x" -lt 0 ] || [ "$y" -lt 0 ] || [ $((x + w)) -gt "$sw" ] || [ $((y + h)) -gt "$sh" ]; then
        echo "the ${w}x${h} window at +$x+$y does not lie on the ${sw}x${sh} screen" >&2
        exit 1
    fi
    echo "$w $h"
}

remembered() { grep -oE 'name="editorWidth" val="[0-9]+"' "$settings" | grep -oE '[0-9]+"$' | tr -d '"'; }
remember() { sed -i -E "s/(name=\"editorWidth\" val=\")[0-9]+/\1$1/" "$settings"; }
read -r sw sh < <(xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')

# A screen too small for 100 % gets the largest size that fits at once.
read -r w1 h1 < <(window_size)
if [ "$sw" -ge 1700 ] && [ "$sh" -ge 1060 ]; then
    [ "$(remembered)" = 1600 ] || { echo "first start kept width '$(remembered)', not 1600"; exit 1; }
else
    [ "$h1" -le "$sh" ] || { echo "first start ${w1}x${h1} does not fit ${sw}x${sh}"; exit 1; }
fi

r1=$(remembered)
remember 1040
read -r w2 h2 < <(window_size)
[ $((w1 - w2)) -eq $((r1 - 1040)) ] || { echo "remembered $r1, then 1040, but the window went from $w1 to $w2 wide"; exit 1; }

remember 2240
# Kept lower down by an earlier start (as a window manager's panel may put it).
sed -i -E 's/(name="windowY" val=")[0-9]+/\131/' "$settings"
read -r w3 h3 < <(window_size)
[ "$h3" -le "$sh" ] && [ "$w3" -le "$sw" ] && [ "$w3" -ge "$w1" ] \
    || { echo "2240 on a ${sw}x${sh} screen gave ${w3}x${h3} (100 % is ${w1}x${h1})"; exit 1; }

# Its resize corner dragged to the screen's bottom right corner, with the
# window lower than the top (as the last start kept it): the window grows
# only as far as it stays on the screen. Needs xdotool to drag.
dragged=""
if command -v xdotool >/dev/null; then
    remember 1040
    sed -i -E 's/(name="windowY" val=")[0-9]+/\131/' "$settings"
    HOME="$home" XDG_CONFIG_HOME="$home/.config" "$app" >"$home/log" 2>&1 &
    pid=$!
    win=""
    for _ in $(seq 1 80); do
        sleep 0.25
        win=$(xdotool search --name '^VOREL$' 2>/dev/null | head -1)
        [ -n "$win" ] && [ "$(xdotool getwindowgeometry "$win" | grep -oE '[0-9]+x' | tr -d x)" -ge 800 ] && break
    done
    sleep 0.5
    geometry() { xwininfo -id "$win" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'; }
    read -r x y w h < <(geometry)
    # The corner lies inside the window's 4-pixel border.
    xdotool mousemove $((x + w - 10)) $((y + h - 10)) mousedown 1
    for step in 1 2 3 4; do
        sleep 0.2
        xdotool mousemove $((x + w - 10 + (sw - x - w + 10) * step / 4)) $((y + h - 10 + (sh - y - h + 10) * step / 4))
    done
    sleep 0.2
    xdotool mouseup 1
    sleep 0.5
    read -r dx dy dw dh < <(geometry)
    kill -INT "$pid" 2>/dev/null
    for _ in $(seq 1 40); do kill -0 "$pid" 2>/dev/null || break; sleep 0.25; done
    kill -9 "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    if [ "$dx" -lt 0 ] || [ "$dy" -lt 0 ] || [ $((dx + dw)) -gt "$sw" ] || [ $((dy + dh)) -gt "$sh" ]; then
        echo "the corner dragged the ${w}x${h} window at +$x+$y to ${dw}x${dh} at +$dx+$dy, off the ${sw}x${sh} screen"
        exit 1
    fi
    dragged=", dragged from ${w}x${h} at +$x+$y to ${dw}x${dh}"
fi

echo "opened ${w1}x${h1}, then ${w2}x${h2} as remembered, then ${w3}x${h3} to fit ${sw}x${sh}${dragged}"
