#!/usr/bin/env bash
# Makes the factory Formant Sequences in resources/fseq, reproducibly: the
# words are spoken by espeak-ng, then the generator analyses the recordings
# and builds the vowel sequences with the instrument's own code.
# The factory presets in resources/presets are written by hand; with
# "--render DIR" every one of them is then played through the processor into
# DIR/<preset>.wav until its tail is 60 dB down, with a spectrogram beside it
# in DIR/<preset>.png, and its loudness, peak, limiter gain reduction,
# note-start step, spectrum and level outline are printed, with the preset
# away from its demo: chords struck hard and held, single notes and the
# velocity span.
#   bash tools/make-factory.sh [--render DIR]
set -euo pipefail
cd "$(dirname "$0")/.."

render=""
if [[ $# -eq 2 && $1 == --render ]]; then
    render=$2
elif [[ $# -ne 0 ]]; then
    echo "usage: bash tools/make-factory.sh [--render DIR]" >&2
    exit 2
fi

build=build-tools
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVOREL_BUILD_TESTS=OFF -DVOREL_BUILD_TOOLS=ON > /dev/null
cmake --build "$build" --target vorel_factory -j "${VOREL_JOBS:-4}"

speech=$(mktemp -d)
trap 'rm -rf "$speech"' EXIT

# Each recording as tools/factory/phrases.tsv lists it.
while IFS=$'\t' read -r name _ voice words; do
    [[ -z $name || $name == \#* ]] && continue
    read -ra options <<< "$voice"
    espeak-ng "${options[@]}" "$words" -w "$speech/$name.wav"
done < tools/factory/phrases.tsv

"$build/tools/vorel_factory" sequences "$speech" resources/fseq

if [[ -n $render ]]; then
    # Built again so the program embeds the sequences just written.
    cmake --build "$build" --target vorel_factory -j "${VOREL_JOBS:-4}"
    "$build/tools/vorel_factory" render "$render" resources/presets/*.json
    for wav in "$render"/*.wav; do
        sox "$wav" -n remix - spectrogram -x 1000 -y 400 -z 90 -t "$(basename "$wav" .wav)" -o "${wav%.wav}.png"
    done
fi
