#!/usr/bin/env bash
# Makes the factory Formant Sequences in resources/fseq, reproducibly: the
# words are spoken by espeak-ng, then the generator analyses the recordings
# and builds the vowel sequences with the instrument's own code.
# The factory presets in resources/presets are written by hand; with
# "--render DIR" every one of them is then played through the processor into
# DIR/<preset>.wav until its tail is 60 dB down, with a spectrogram beside it
# in DIR/<preset>.png, and its loudness, peak, limiter gain reduction,
# note-start step, spectrum and level outline are printed.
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
cmake --build "$build" --target vorel_factory -j 4

speech=$(mktemp -d)
trap 'rm -rf "$speech"' EXIT

# Each recording: its name, then espeak-ng's voice, speed and text. The speed
# is chosen so the words fill most of their sequence's length.
say() {
    local name=$1; shift
    espeak-ng "$@" -w "$speech/$name.wav"
}
say yah_yah      -v en -s 80 "yah yah"
say robot_talk   -v en -s 175 "robot talk"
say whisper_hey  -v en+whisper -s 90 "hey, hey"
say quenloft     -v en -s 80 "Quenloft"
say one_two      -v en -s 80 "one, two"
say formant      -v en -s 80 "formant"
say shoo_bee_doo -v en -s 89 "shoo bee doo"
say uno_dos_tres -v es -s 118 "uno, dos, tres"
say yeah         -v en -s 80 "yeah"
say synthesizer  -v en -s 96 "synthesizer"
say la_la_la     -v en -s 89 "la la la"
say i_am_a_robot -v en -s 80 "I am a robot"

"$build/tools/vorel_factory" sequences "$speech" resources/fseq

if [[ -n $render ]]; then
    # Built again so the program embeds the sequences just written.
    cmake --build "$build" --target vorel_factory -j 4
    "$build/tools/vorel_factory" render "$render" resources/presets/*.json
    for wav in "$render"/*.wav; do
        sox "$wav" -n spectrogram -x 1200 -y 513 -z 90 -t "$(basename "$wav" .wav)" -o "${wav%.wav}.png"
    done
fi
