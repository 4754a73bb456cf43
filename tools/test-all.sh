#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test:
#   1. the test programs with AddressSanitizer and UndefinedBehaviorSanitizer,
#      all of them under Xvfb (GUI and plugin-hosting tests need a display);
#   2. the concurrency tests with ThreadSanitizer;
#   3. a Release build of the plugin, the standalone and the benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh

jobs=$(nproc)
xvfb=(xvfb-run -a -s "-screen 0 1920x1080x24 -noreset")

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

echo "== sanitizer build (address, undefined)"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" \
    -DVOREL_SANITIZE=address,undefined \
    -DVOREL_DAW_TEST_BUNDLE="$PWD/build-release/VOREL_artefacts/Release/VST3/VOREL.vst3"
cmake --build build-asan -j "$jobs"

echo "== thread sanitizer: the hand-overs to the audio thread"
cmake -S tests/tsan -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug
cmake --build build-tsan -j "$jobs"
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 ctest --test-dir build-tsan --output-on-failure

echo "== release build"
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVOREL_BUILD_TESTS=OFF -DVOREL_BUILD_BENCH=ON
cmake --build build-release -j "$jobs"

echo "== tests"
cd build-asan
"${xvfb[@]}" ctest --output-on-failure -j "$jobs"
