#!/usr/bin/env bash
# Installs what is needed, builds the instrument in Release and starts the
# standalone application.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVOREL_BUILD_TESTS=OFF
cmake --build build-release --target VOREL_Standalone VOREL_VST3

app=build-release/VOREL_artefacts/Release/Standalone/VOREL
if [ -z "${DISPLAY:-}" ]; then
    echo "No display: starting under Xvfb (xvfb-run)."
    exec xvfb-run -a -s "-screen 0 1920x1080x24" "$app"
fi
exec "$app"
