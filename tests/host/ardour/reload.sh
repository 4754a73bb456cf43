#!/usr/bin/env bash
# A project saved and reopened in a real DAW: Debian's Ardour, driven by its
# own Lua session tool (ardour7-lua) on the Dummy backend, with a fresh HOME.
# Each scenario builds a session as a user would, saves it, reopens it and
# asks that every VOREL parameter Ardour holds reads back as saved, 1 s and
# 4 s after the load, and that the reopened session renders within 0.1 dB of
# the saved one.
#   preset-list         a program picked from Ardour's preset list, then edits
#   picked-after-save   ... and another program picked after the save, not saved
#   own-program-change  ... then a program change Ardour does not note as its
#                       preset (as VOREL's own list makes one) and more edits
#   two-instances       two tracks, each with its own program and edits
#   region-program-change  a program other than 0 picked from the list and
#                       saved, beside a track at program 0 with the same
#                       notes; then a MIDI program change on the tick of the
#                       region's first note. Ardour 7.3 hands every MIDI
#                       program change to a VST3 plug-in as program 0 (it
#                       reads the byte after the two-byte message as the
#                       number), so it asks for 20 and program 0 is expected.
#                       The session bounced twice, each time reopened as
#                       saved: the bounces must be the same samples, and the
#                       note on the change must sound as program 0's does,
#                       from the same sample on. Then the region is played
#                       (the change reaches VOREL on Ardour's audio thread):
#                       VOREL must hold program 0's values; then edits
# Usage: reload.sh VOREL.vst3 WORK_DIR        Exit 77 when Ardour is missing.
set -u
bundle=$(cd "${1:?usage: reload.sh VOREL.vst3 WORK_DIR}" && pwd)
work=${2:?usage: reload.sh VOREL.vst3 WORK_DIR}
scripts=$(cd "$(dirname "$0")" && pwd)
command -v ardour7-lua >/dev/null || { echo "ardour7-lua is not installed"; exit 77; }

rm -rf "$work" && mkdir -p "$work/home"
export HOME=$work/home SCRIPTS=$scripts
unset DISPLAY
mkdir -p "$HOME/.vst3"
cp -r "$bundle" "$HOME/.vst3/VOREL.vst3"
# Ardour lists a VST3 once its scanner has cached it, and trusts the cache
# only when it is newer (in whole seconds) than the bundle.
find "$HOME/.vst3/VOREL.vst3" -exec touch -d "1 minute ago" {} +
LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -f "$HOME/.vst3/VOREL.vst3" >"$work/scan.log" 2>&1 \
    || { echo "Ardour's scanner refused the bundle (see $work/scan.log)"; exit 1; }

# Builds and saves the scenario's session.
make_session() {
    local scenario=$1 dir=$2 log=$work/$1-save.log
    if [ "$scenario" != region-program-change ]; then
        DIR=$dir SCENARIO=$scenario timeout 300 ardour7-lua "$scripts/save.lua" >"$log" 2>&1
        return
    fi
    DIR=$dir SCENARIO=$scenario PHASE=make timeout 300 ardour7-lua "$scripts/save.lua" >"$log" 2>&1 \
        && python3 "$scripts/add_program_change.py" "$(head -n 1 "$dir/region.path")" 20 >>"$log" 2>&1 \
        && DIR=$dir SCENARIO=$scenario PHASE=bounce BOUNCE="Keys=bounce-a;Ref=program-0" timeout 300 ardour7-lua "$scripts/save.lua" >>"$log" 2>&1 \
        && DIR=$dir SCENARIO=$scenario PHASE=bounce BOUNCE="Keys=bounce-b" timeout 300 ardour7-lua "$scripts/save.lua" >>"$log" 2>&1 \
        && DIR=$dir SCENARIO=$scenario PHASE=play timeout 300 ardour7-lua "$scripts/save.lua" >>"$log" 2>&1
}

failed=0
for scenario in ${SCENARIOS:-preset-list picked-after-save own-program-change region-program-change two-instances}; do
    dir=$work/$scenario
    render=1
    [ "$scenario" = two-instances ] && render=0
    if ! make_session "$scenario" "$dir" \
        || ! DIR=$dir RENDER=$render timeout 300 ardour7-lua "$scripts/check.lua" >"$work/$scenario-check.log" 2>&1; then
        echo "$scenario: Ardour failed (see $work/$scenario-*.log)"
        failed=1
        continue
    fi
    grep -h '^DIFF' "$work/$scenario-check.log"
    bad=0
    if [ "$scenario" = region-program-change ]; then
        played=$(grep -h '^PLAYED' "$work/$scenario-save.log")
        echo "$scenario: ${played#PLAYED }"
        [[ "$played" =~ moved\ [1-9][0-9]*\ values,\ and\ 0\ differ ]] || { echo "$scenario: the played program change did not give program 0"; bad=1; }
        same=$(python3 "$scripts/renders.py" same "$dir/bounce-a.files" "$dir/bounce-b.files") || bad=1
        echo "$scenario: two bounces: $same"
        like=$(python3 "$scripts/renders.py" like "$dir/bounce-a.files" "$dir/program-0.files") || bad=1
        echo "$scenario: the note on the change $like of program 0's"
    fi
    [ "$(grep -h '^RESULT' "$work/$scenario-check.log")" = "RESULT 0 differ" ] || { echo "$scenario: parameters lost on reopening"; bad=1; }
    if [ $render = 1 ]; then
        if level=$(python3 "$scripts/renders.py" level "$dir/saved.files" "$dir/reopened.files"); then
            echo "$scenario: the reopened session renders $level dB from the saved one"
            python3 -c "import sys; sys.exit(0 if abs(float('$level')) <= 0.1 else 1)" || bad=1
        else
            echo "$scenario: a render is missing or silent"
            bad=1
        fi
    fi
    [ $bad = 0 ] && echo "$scenario: nothing lost" || failed=1
done
exit $failed
