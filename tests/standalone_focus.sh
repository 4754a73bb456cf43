#!/usr/bin/env bash
# The standalone app on the current X display, driven by xdotool as a user
# drives it, without a window manager: "Save as..." with a name typed and
# Return, then one click on the preset search box and "pad" typed. The list
# must then show only the presets whose name holds "pad" (the keys reached
# the box at the first click), and Return in the box must open no menu.
# Exits 77 (skipped) without a display or without xdotool.
set -u
app="$1"
shot="$2"
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY: skipped"; exit 77; }
command -v xdotool >/dev/null || { echo "no xdotool: skipped"; exit 77; }

source "$(dirname "$0")/standalone_app.sh"
fail() {
    echo "$1"
    xwd -root -silent | /usr/bin/convert xwd:- "png:$shot" 2>/dev/null
    quit
    exit 1
}
# Waits up to a minute for a condition (a command line) to hold.
waitFor() {
    for _ in $(seq 1 240); do
        eval "$1" && return 0
        sleep 0.25
    done
    return 1
}

win=""
wide() { win=$(xdotool search --name '^VOREL$' 2>/dev/null | head -1); [ -n "$win" ] && [ "$(xdotool getwindowgeometry "$win" | grep -oE '[0-9]+x' | tr -d x)" -ge 800 ]; }
waitFor wide || { cat "$home/log"; fail "no VOREL window appeared"; }
sleep 1 # placed once more as it shows

# The editor inside the window: a 4-pixel border around it and the title
# bar above, the canvas of 1600 x 990 units scaled to its width.
read -r x y w h < <(xwininfo -id "$win" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
ew=$((w - 8))
eh=$(((ew * 990 + 800) / 1600))
ex=$((x + 4))
ey=$((y + h - 4 - eh))
at() { echo $((ex + $1 * ew / 1600)) $((ey + $2 * ew / 1600)); }
focused() { [ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" = "$1" ]; }
dialogOpen() { [ -n "$(xdotool search --name '^Save preset$' 2>/dev/null)" ]; }

# A click on "Save as..." (again while the app starts too slowly to take
# the first one; a second click brings the open dialog to the front).
opened=""
for _ in 1 2 3 4 5 6; do
    xdotool mousemove $(at 242 874) click 1
    for _ in $(seq 1 40); do
        focused "Save preset" && { opened=yes; break; }
        sleep 0.25
    done
    [ -n "$opened" ] && break
done
[ -n "$opened" ] || fail "no save dialog took the keys"
xdotool type --delay 30 "Focus Check"
xdotool key Return
waitFor '! dialogOpen' || fail "the save dialog did not close"
sleep 1

xdotool mousemove $(at 192 248) click 1 # the search box
waitFor 'focused VOREL' || fail "the click left the keyboard focus off the window"
sleep 1 # the window system's word that the window has the focus arrives
xdotool type --delay 30 "pad"

# The list's rows 6 to 19 (26 units each, from y 330): empty once the
# search holds "pad" (four factory presets), full of names while the keys
# went elsewhere. Counted as pixels bright like the names' text.
read -r lx ly < <(at 22 486)
lw=$((340 * ew / 1600))
lh=$((364 * ew / 1600))
bright=""
filtered() {
    xwd -root -silent | /usr/bin/convert xwd:- "png:$shot"
    bright=$(/usr/bin/convert "$shot" -crop "${lw}x${lh}+${lx}+${ly}" +repage -colorspace Gray -threshold 60% \
        -format '%[fx:int(mean*w*h)]' info:)
    [ "$bright" -lt 20 ]
}
for _ in $(seq 1 20); do filtered && break; sleep 0.5; done
[ "$bright" -lt 20 ] || fail "the search box missed the keys typed after its first click ($bright text pixels in the list's lower rows)"

xdotool key Return # loads the first match, and opens nothing
sleep 1
windows=0 # on screen, the app's own window included
for id in $(xwininfo -root -children | grep -oE '^ *0x[0-9a-f]+'); do
    xwininfo -id "$id" | grep -q 'IsViewable' && windows=$((windows + 1))
done
[ "$windows" -le 1 ] || fail "Return in the search box opened another window ($windows windows on screen)"
quit
echo "the search box took the keys at its first click after Save as"
