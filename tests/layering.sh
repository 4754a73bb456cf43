#!/usr/bin/env bash
# Fails when a source includes a folder its layer may not see, or when a
# source folder is not in the table below (core/README.md and editor/README.md
# say who may include whom).
set -u
cd "$1"
core="core/model core/fs1r core/preset core/dsp core/effects core/engine"
processor="$core processor processor/analysis"
widgets="$processor editor/widgets"
panel="$widgets editor/panel"
pages="$panel editor/pages editor/pages/views"
allowed() {
    case $1 in
        core/model)         echo "core/model" ;;
        core/fs1r)          echo "core/model core/fs1r" ;;
        core/preset)        echo "core/model core/fs1r core/preset" ;;
        core/dsp)           echo "core/model core/dsp" ;;
        core/effects)       echo "core/model core/dsp core/effects" ;;
        core/engine)        echo "core/model core/dsp core/effects core/engine" ;;
        processor/analysis) echo "core/model processor/analysis" ;;
        processor)          echo "$processor" ;;
        manual)             echo "manual" ;;
        editor/widgets)     echo "$widgets" ;;
        editor/panel)       echo "$panel" ;;
        editor/pages|editor/pages/views) echo "$pages" ;;
        editor/window)      echo "$pages manual editor/window" ;;
        *)                  echo "?" ;;
    esac
}
status=0
folders=$(find core processor manual editor -name '*.h' -o -name '*.cpp' | xargs -n1 dirname | sort -u)
for dir in $folders; do
    ok=$(allowed "$dir")
    if [[ $ok == "?" ]]; then
        echo "$dir holds sources but has no place in the layer table of tests/layering.sh"
        status=1
        continue
    fi
    while IFS= read -r line; do
        file=${line%%:*}
        inc=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<< "$line")
        # An include relative to the file's own folder stays inside that folder's tree.
        if [[ -e $dir/$inc ]]; then
            target=$(dirname "$dir/$inc")
        else
            target=$(dirname "$inc")
        fi
        # Headers generated into the build tree (the embedded resources).
        [[ $target == . ]] && continue
        # The analysis job is the processor's own member: it may see the processor.
        [[ $file == processor/analysis/AnalysisJob.cpp && $target == processor ]] && continue
        seen=0
        for a in $ok; do [[ $a == "$target" ]] && seen=1; done
        if [[ $seen == 0 ]]; then
            echo "$file includes $inc, outside what $dir may see ($ok)"
            status=1
        fi
    done < <(grep -H '#include "' "$dir"/*.h "$dir"/*.cpp 2>/dev/null)
done
exit $status
