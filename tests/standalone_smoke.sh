#!/usr/bin/env bash
# Starts the standalone app on the current X display with no sound card, checks
# that it is still running after a few seconds with a window on screen, and
# saves a screenshot. Exits 77 (skipped) when there is no display.
set -u
app="$1"
shot="$2"
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY: skipped"; exit 77; }

home=$(mktemp -d)
HOME="$home" XDG_CONFIG_HOME="$home/.config" "$app" >"$home/log" 2>&1 &
pid=$!
found=""
for _ in $(seq 1 40); do
    sleep 0.5
    kill -0 "$pid" 2>/dev/null || { echo "standalone exited early:"; cat "$home/log"; exit 1; }
    if xwininfo -root -tree 2>/dev/null | grep -q '"VOREL"'; then found=yes; break; fi
done
sleep 1
xwd -root -silent | /usr/bin/convert xwd:- "png:$shot" 2>/dev/null || true
alive=yes; kill -0 "$pid" 2>/dev/null || alive=""
kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
rm -rf "$home"
[ -n "$alive" ] || { echo "standalone died"; exit 1; }
[ -n "$found" ] || { echo "no VOREL window appeared"; exit 1; }
echo "standalone window shown; screenshot in $shot"
