#!/usr/bin/env bash
# The standalone app on the current X display without a window manager,
# moved and resized by the display's own pointer (xdotool) as a user does:
# its title bar dragged past each corner of the screen, then every edge and
# corner of the window's border and the editor's resize corner dragged out
# towards the screen's edges and back in, also while the window lies partly
# below the screen. After every drag the whole title bar (the one handle to
# move the window by) must lie on the screen, and a resize must leave no side
# of the window further off the screen than it was; each drag must also do
# what it is there for (move, grow or shrink the window).
# Exits 77 (skipped) without a display or without xdotool.
set -u
app="$1"
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY: skipped"; exit 77; }
command -v xdotool >/dev/null || { echo "no xdotool: skipped"; exit 77; }

source "$(dirname "$0")/standalone_app.sh"
fail() {
    echo "$1"
    quit
    exit 1
}

read -r sw sh < <(xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
win=""
for _ in $(seq 1 240); do
    win=$(xdotool search --name '^VOREL$' 2>/dev/null | head -1)
    [ -n "$win" ] && [ "$(xdotool getwindowgeometry "$win" | grep -oE '[0-9]+x' | tr -d x)" -ge 800 ] && break
    win=""
    sleep 0.25
done
[ -n "$win" ] || { cat "$home/log"; fail "no VOREL window appeared"; }

geometry() { xwininfo -id "$win" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'; }
# The window's "x y width height" once six reads a tenth of a second apart
# agree, however slowly the machine gets there.
settled() {
    local now last="" same=0
    for _ in $(seq 1 300); do
        now=$(geometry)
        if [ "$now" = "$last" ]; then same=$((same + 1)); else same=0; fi
        [ $same -ge 5 ] && break
        last=$now
        sleep 0.1
    done
    echo "$now"
}
read -r x y w h < <(settled)

# The framework's title bar: 26 pixels high inside the window's 4-pixel border.
titleBarOnScreen() { [ $((x + 4)) -ge 0 ] && [ $((y + 4)) -ge 0 ] && [ $((x + w - 4)) -le "$sw" ] && [ $((y + 30)) -le "$sh" ]; }
titleBarOnScreen || fail "the ${w}x${h} window opened at +$x+$y with its title bar off the ${sw}x${sh} screen"

# How far each side (left, top, right, bottom) reaches off the screen; 0 when on it.
off() {
    local o=""
    for v in $((-x)) $((-y)) $((x + w - sw)) $((y + h - sh)); do o="$o $((v > 0 ? v : 0))"; done
    echo $o
}

# One drag: the point grabbed, in the window's own pixels (a negative number
# counts from the right or bottom edge, "m" is the middle), the point the
# pointer goes to on the screen, and what the drag must do: move, grow or
# shrink the window, or "hold" (a resize that must not leave it further off).
drag() {
    local what="$1" gx="$2" gy="$3" tx="$4" ty="$5" expect="$6"
    [ "$gx" = m ] && gx=$((w / 2))
    [ "$gy" = m ] && gy=$((h / 2))
    [ "$gx" -lt 0 ] && gx=$((w + gx))
    [ "$gy" -lt 0 ] && gy=$((h + gy))
    local px=$((x + gx)) py=$((y + gy))
    [ $px -ge 0 ] && [ $py -ge 0 ] && [ $px -lt "$sw" ] && [ $py -lt "$sh" ] \
        || fail "$what: the point to grab, +$px+$py, is off the screen (the test's own steps are wrong)"
    local before="$x $y $w $h" offBefore
    offBefore=$(off)
    # One move of the held pointer, and the button let go once the window
    # has followed. The framework places a pointer event by where it has
    # put the window, not where the X server had it when the event was
    # made: events made while a move of the window's edge is under way would
    # land off by that move, more the slower the machine.
    xdotool mousemove $px $py mousedown 1
    sleep 0.1
    xdotool mousemove $tx $ty
    if [ "$expect" != hold ]; then
        for _ in $(seq 1 600); do [ "$(geometry)" != "$before" ] && break; sleep 0.1; done
    fi
    settled >/dev/null
    xdotool mouseup 1
    read -r x y w h < <(settled)
    local now="${w}x${h} at +$x+$y"
    titleBarOnScreen || fail "$what: $before became $now, its title bar off the ${sw}x${sh} screen"
    if [ "$expect" != move ]; then
        local -a was=($offBefore) is=($(off))
        for i in 0 1 2 3; do
            [ "${is[$i]}" -le "${was[$i]}" ] || [ "${is[$i]}" -eq 0 ] \
                || fail "$what: $before became $now, further off the ${sw}x${sh} screen (left top right bottom: $offBefore, then ${is[*]})"
        done
    fi
    read -r bx by bw bh <<<"$before"
    case $expect in
        move) [ "$w" -eq "$bw" ] && [ "$h" -eq "$bh" ] && { [ "$x" -ne "$bx" ] || [ "$y" -ne "$by" ]; } ;;
        grow) [ "$w" -gt "$bw" ] && [ "$h" -gt "$bh" ] ;;
        shrink) [ "$w" -lt "$bw" ] && [ "$h" -lt "$bh" ] ;;
        hold) [ "$w" -le "$bw" ] ;;
    esac || fail "$what: $before became $now, which is not to $expect"
    echo "$what: $now"
}

right=$((sw - 1))
bottom=$((sh - 1))
# The title bar, grabbed low, past the top left corner; then, grabbed high,
# past the bottom right corner.
drag "title bar to the top left" 100 28 0 0 move
drag "title bar to the bottom right" -100 6 $right $bottom move
# Near the bottom edge, resized from its top edge: up (in the corner the
# window cannot grow, as its right edge would go further off), then down past
# the screen's bottom.
drag "top edge up in the corner" m 1 $((sw / 2)) $((sh - 400)) hold
drag "title bar to the bottom" m 6 $((sw / 2)) $bottom move
drag "top edge up" m 1 $((sw / 2)) $((sh - 400)) grow
drag "top edge down" m 1 $((sw / 2)) $bottom hold
drag "title bar to the top" m 6 $((sw / 2)) 0 move
drag "left edge in" 1 m $((sw / 2 - 200)) $((sh / 2)) shrink
drag "right edge in" -2 m $((sw / 2 + 200)) $((sh / 2)) shrink
drag "left edge out" 1 m 0 $((sh / 2)) grow
drag "bottom edge in" m -2 $((sw / 2)) $((sh / 2)) shrink
drag "title bar down" m 6 $((sw / 3)) $((sh / 3)) move
drag "top edge out" m 1 $((sw / 3)) 0 grow
drag "bottom edge in again" m -2 $((sw / 3)) $((sh / 2)) shrink
drag "bottom edge out" m -2 $((sw / 3)) $bottom grow
drag "right edge in again" -2 m $((sw / 2)) $((sh / 2)) shrink
drag "right edge out" -2 m $right $((sh / 2)) grow
drag "top left corner in" 1 1 $((sw / 2)) $((sh / 2)) shrink
drag "top left corner out" 1 1 0 0 grow
drag "bottom right corner in" -2 -2 $((sw / 2)) $((sh / 2)) shrink
drag "bottom right corner out" -2 -2 $right $bottom grow
drag "top right corner in" -2 1 $((sw / 2)) $((sh / 2)) shrink
drag "top right corner out" -2 1 $right 0 grow
drag "bottom left corner in" 1 -2 $((sw / 2)) $((sh / 2)) shrink
drag "bottom left corner out" 1 -2 0 $bottom grow
drag "editor's corner in" -10 -10 $((sw / 2)) $((sh / 2)) shrink
drag "editor's corner out" -10 -10 $right $bottom grow
# Partly below the screen it may shrink but not grow further out.
drag "editor's corner in again" -10 -10 $((sw / 2)) $((sh / 2)) shrink
drag "title bar near the bottom" m 6 $((sw / 2)) $((sh - 200)) move
drag "left edge out, partly below" 1 100 0 $((sh - 100)) hold
drag "right edge in, partly below" -2 100 $((sw / 2)) $((sh - 100)) shrink
quit
