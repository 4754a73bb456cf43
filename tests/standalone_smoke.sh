#!/usr/bin/env bash
# Starts the standalone app on the current X display with no sound card and
# with hostile files in its user preset folder (each once crashed the app at
# start), checks that it is still running after a few seconds with a window
# on screen, and saves a screenshot (its status row says there is no audio
# output). Exits 77 (skipped) when there is no display.
set -u
app="$1"
shot="$2"
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY: skipped"; exit 77; }

home=$(mktemp -d)
presets="$home/.config/Quenloft/VOREL/Presets"
mkdir -p "$presets"
brackets() { printf '%*s' "$1" '' | tr ' ' '['; }
printf "{\"pad\": '%s'}" "$(brackets 60000)" >"$presets/quoted-nesting.json"
printf '{"a":[-' >"$presets/trailing-minus.json"
brackets 200000 >"$presets/deep.json"
{ printf '{"name": "Huge", "pad": "'; head -c 2200000 /dev/zero | tr '\0' 'x'; printf '"}'; } >"$presets/huge.json"
printf "{\"name\": \"Broken later\", \"voice\": '%s'}" "$(brackets 60000)" >"$presets/named-then-broken.json"
printf '{"name": "Good one"}' >"$presets/good.json"
HOME="$home" XDG_CONFIG_HOME="$home/.config" "$app" >"$home/log" 2>&1 &
pid=$!
found=""
# A sanitized build on a busy machine may take a while to show its window.
deadline=$((SECONDS + 60))
while [ $SECONDS -lt $deadline ]; do
    sleep 0.5
    kill -0 "$pid" 2>/dev/null || { echo "standalone exited early:"; cat "$home/log"; exit 1; }
    if xwininfo -root -tree 2>/dev/null | grep -q '"VOREL"'; then found=yes; break; fi
done
sleep 2 # the status row names the missing audio device after a second
xwd -root -silent | /usr/bin/convert xwd:- "png:$shot" 2>/dev/null || true
# Once the start-up note about the unreadable files has gone (5 s), the row
# keeps saying that there is no audio output.
sleep 5
xwd -root -silent | /usr/bin/convert xwd:- "png:${shot%.png}-later.png" 2>/dev/null || true
alive=yes; kill -0 "$pid" 2>/dev/null || alive=""
kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
rm -rf "$home"
[ -n "$alive" ] || { echo "standalone died"; exit 1; }
[ -n "$found" ] || { echo "no VOREL window appeared"; exit 1; }
echo "standalone window shown; screenshot in $shot"
