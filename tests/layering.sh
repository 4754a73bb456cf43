#!/usr/bin/env bash
# Fails when a source includes a folder its layer may not see (core/README.md).
set -u
cd "$1"
allowed() {
    case $1 in
        core/model)         echo "core/model" ;;
        core/fs1r)          echo "core/model core/fs1r" ;;
        core/preset)        echo "core/model core/fs1r core/preset" ;;
        core/dsp)           echo "core/model core/dsp" ;;
        core/effects)       echo "core/model core/dsp core/effects" ;;
        core/engine)        echo "core/model core/dsp core/effects core/engine" ;;
        processor/analysis) echo "core/model processor/analysis" ;;
    esac
}
status=0
for dir in core/model core/fs1r core/preset core/dsp core/effects core/engine processor/analysis; do
    ok=$(allowed "$dir")
    while IFS= read -r line; do
        file=${line%%:*}
        inc=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<< "$line")
        target=$(dirname "$inc")
        [[ $target == . ]] && continue
        # The analysis job is the processor's own member: it may see the processor.
        [[ $file == processor/analysis/AnalysisJob.cpp && $target == processor ]] && continue
        if ! grep -qw -- "$target" <<< "$ok"; then
            echo "$file includes $inc, outside what $dir may see ($ok)"
            status=1
        fi
    done < <(grep -H '#include "' "$dir"/*.h "$dir"/*.cpp 2>/dev/null)
done
exit $status
