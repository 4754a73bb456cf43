#!/usr/bin/env bash
# The seventeen screenshots of the user manual (resources/manual/img/*.jpg).
#
#   bash tools/manual/take-screenshots.sh                 take them from the editor
#   bash tools/manual/take-screenshots.sh --placeholders  stand-in pictures of the same names and sizes
#
# VOREL_SCREENSHOT_BUILD names a build folder, configured with VOREL_BUILD_TOOLS=ON,
# to use as it is instead of build-screenshots.
#
# Taking them builds the offline snapshot host (tools/manual/SnapshotHost.cpp),
# which opens the real editor on a processor that it renders in real time on
# a thread of its own, so that a held chord lights the meters and the keys as
# a sound card would. The editor's screenshot hook (VOREL_SNAPSHOT, VOREL_PAGE,
# VOREL_PRESET, VOREL_OP, VOREL_UNVOICED, VOREL_KEYS) puts it into each state
# and writes a 3200 x 1980 PNG of the 1600 x 990 canvas; this script crops the
# part each picture shows and saves it as JPEG. Run it under any X display or
# none (it starts Xvfb itself).
set -euo pipefail
cd "$(dirname "$0")/../.."

out=resources/manual/img
magick=/usr/bin/convert   # ImageMagick itself, whatever else is on PATH
maxWidth=1520             # twice the manual's 760-pixel text column
quality=86

# One row per picture: file | preset | page | operator | unvoiced | keys |
# bank | crop x y w h in canvas units (the snapshot is twice as large) | what
# it shows. Presets count from 0 in the factory list: 0 Talking Formants,
# 4 Vowel Choir, 7 Whisper Pad, 13 Glass Choir, 17 Formant Lead, 19 Res Brass,
# 25 FM Bass. bank 1 imports the factory voices as an FS1R bank once the
# editor is open: the Utility page lists them and the status line shows the
# import's message. Rows with the same six settings share one snapshot.
#
# The manual shows a picture at most 760 pixels wide and at full size when
# it is clicked: a crop up to about 800 canvas pixels wide stays legible in
# the text column, a wider one only on a click.
shots=(
    "overview.jpg|4|0|1|0|1|0|0 0 1600 990|the whole editor"
    "front-panel.jpg|4|0|1|0|1|0|0 0 1600 148|the whole front panel"
    "front-controls.jpg|4|0|1|0|1|0|270 0 585 148|the LCD and the button block of the front panel"
    "front-knobs.jpg|4|0|1|0|1|0|935 0 545 148|the big knobs, the knob mode switch and the power switch"
    "keyboard.jpg|4|0|1|0|1|1|0 904 800 86|the status line with an import message above the keyboard strip"
    "play-page.jpg|13|0|1|0|1|0|0 148 1600 760|the Play page"
    "algorithm.jpg|25|0|1|0|1|0|384 201 774 322|an algorithm graph (on the Play page, where it is widest)"
    "voice-page.jpg|19|1|1|0|0|0|0 148 1600 760|the Voice page"
    "operator-voiced.jpg|0|2|1|0|0|0|0 148 1600 760|the Operator page, voiced side"
    "operator-unvoiced.jpg|7|2|1|1|0|0|0 148 1600 760|the Operator page, unvoiced side"
    "common-page.jpg|19|3|1|0|0|0|0 148 1600 760|the Common page"
    "knob-matrix.jpg|4|3|1|0|0|0|1101 200 487 462|the Formant and FM knob matrices"
    "fseq-page.jpg|0|4|1|0|1|0|0 148 1600 760|the Fseq page"
    "fseq-tools.jpg|0|4|1|0|1|0|490 596 470 306|the Vowel generator"
    "perform-page.jpg|17|5|1|0|0|0|0 148 1600 760|the Perform page"
    "effects-page.jpg|17|6|1|0|0|0|0 148 1600 760|the Effects page"
    "utility-page.jpg|0|7|1|0|0|1|0 148 1600 760|the Utility page"
)

# Pixel size of a picture: the crop at snapshot scale 2, no wider than maxWidth.
picture_size() {
    local w=$1 h=$2
    local pw=$((w * 2)) ph=$((h * 2))
    if [ "$pw" -gt "$maxWidth" ]; then
        ph=$(((ph * maxWidth + pw / 2) / pw))
        pw=$maxWidth
    fi
    echo "$pw $ph"
}

placeholders() {
    mkdir -p "$out"
    for row in "${shots[@]}"; do
        IFS='|' read -r file _ _ _ _ _ _ crop what <<< "$row"
        read -r _ _ cw ch <<< "$crop"
        read -r pw ph <<< "$(picture_size "$cw" "$ch")"
        local point=$((ph / 5))
        [ "$point" -gt 36 ] && point=36
        [ "$point" -lt 14 ] && point=14
        "$magick" -size "${pw}x${ph}" xc:'#1d1f24' \
            -fill none -stroke '#9a968e' -strokewidth 2 -draw "rectangle 1,1 $((pw - 2)),$((ph - 2))" \
            \( -size "$((pw - 40))x$((ph - 8))" -background none -stroke none -fill '#e9e6df' -font DejaVu-Sans \
               -pointsize "$point" -gravity center caption:"Screenshot to come: $what ($file)" \) \
            -gravity center -composite -quality "$quality" "$out/$file"
        echo "placeholder $out/$file (${pw} x ${ph})"
    done
}

take() {
    local build=${VOREL_SCREENSHOT_BUILD:-}
    if [ -z "$build" ]; then
        build=build-screenshots
        cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVOREL_BUILD_TESTS=OFF -DVOREL_BUILD_TOOLS=ON
    fi
    cmake --build "$build" --target vorel_snapshots -j3
    local host="$build/tools/vorel_snapshots"

    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    # No user presets of whoever runs this may show up in the pictures.
    export XDG_CONFIG_HOME="$work/config"
    mkdir -p "$XDG_CONFIG_HOME"

    for row in "${shots[@]}"; do
        IFS='|' read -r file preset page op unvoiced keys bank crop _ <<< "$row"
        local key="p${preset}-g${page}-o${op}-u${unvoiced}-k${keys}-b${bank}"
        local png="$work/$key.png"
        if [ ! -f "$png" ]; then
            echo "snapshot $key"
            VOREL_SNAPSHOT="$png" VOREL_PRESET="$preset" VOREL_PAGE="$page" VOREL_OP="$op" \
                VOREL_UNVOICED="$unvoiced" VOREL_KEYS="$keys" VOREL_MANUAL=0 VOREL_SNAPSHOT_BANK="$bank" \
                xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "$host"
            [ -f "$png" ] || { echo "no snapshot was written for $key" >&2; exit 1; }
        fi
        read -r cx cy cw ch <<< "$crop"
        read -r pw ph <<< "$(picture_size "$cw" "$ch")"
        "$magick" "$png" -crop "$((cw * 2))x$((ch * 2))+$((cx * 2))+$((cy * 2))" +repage \
            -filter Lanczos -resize "${pw}x${ph}!" -strip -quality "$quality" "$out/$file"
        echo "wrote $out/$file (${pw} x ${ph})"
    done
}

case "${1:-}" in
    --placeholders) placeholders ;;
    "") take ;;
    *) echo "usage: $0 [--placeholders]" >&2; exit 2 ;;
esac
