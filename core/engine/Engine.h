#pragma once

#include "core/engine/ControllerAmounts.h"
#include "core/engine/KnobMatrix.h"
#include "core/model/PartParams.h"
#include "core/engine/Voice.h"
#include "core/engine/VoiceGroup.h"
#include "core/dsp/VoiceFilter.h"
#include "core/model/VoiceData.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qx::fs
{

// The 32-voice engine: the held-note stack, voice allocation and stealing in
// mono and poly, sustain, the performance controllers, and the rendering of
// every active voice into a stereo buffer in 16-sample control blocks.
// Audio thread only; nothing here allocates or locks after Synth::prepare.
struct Engine
{
    static constexpr int kControlBlock = 16;
    static constexpr int kMaxStackedNotes = 16;
    // How long All Sound Off takes to fade a voice out: short enough to be
    // silence at once for the ear, long enough not to click.
    static constexpr float kSoundOffSeconds = 0.0045f;

    std::array<float, 16> liveLevel {}; // per operator, the loudest gain among sounding voices
    float sampleRate = 48000.0f;
    std::array<Voice, kMaxVoices> voices {};
    // Voices that were fading out after All Sound Off when a new note took
    // their place: each finishes its fade here, beside that note, and then
    // ends. They belong to no key and take no part in allocation. One panic
    // fades at most kMaxVoices voices, so they always find room; only a
    // second panic within the fade can push out the one nearest its end.
    std::array<Voice, kMaxVoices> tails {};
    std::array<int, kMaxStackedNotes> noteStack {}; // held notes in the order pressed
    int noteCount = 0;
    bool sustain = false;
    bool lastMono = false;
    float pitchBend = 0.0f;  // -1..1
    float modWheel = 0.0f;   // 0..1
    float aftertouch = 0.0f; // 0..1
    std::uint32_t voiceSerial = 0;
    std::vector<float> scratch; // one voice's control block, mono

    // The algorithm of the current render call.
    std::uint8_t modSrc[8][8] {};
    int modCount[8] {};
    std::uint8_t carrierMask = 0;
    std::uint8_t usedVoiced = 0;
    std::uint8_t usedUnvoiced = 0;
    int fbSrc = -1;
    int fbDst = -1;
    float fbGain = 0.0f;

    int lastNote = -1;

    // How voices are rendered: alone, or side by side in groups of four
    // (SSE2) or eight (AVX2) lanes, with the same sound. Synth::prepare
    // chooses the widest the processor has (chooseSimdLevel).
    SimdLevel simd = SimdLevel::scalar;

    // MIDI and allocation.
    void noteOn (int note, int velocity, const VoiceData& voice, const PartParams& part) noexcept;
    void noteOff (int note, const PartParams& part) noexcept;
    void allNotesOff() noexcept;
    // Every voice fades out within kSoundOffSeconds and ends; the held notes
    // and the sustained ones are forgotten. A note played meanwhile takes a
    // fading voice only when no voice is free; the fade then goes on in the
    // tails and the note starts from silence.
    void allSoundOff() noexcept;
    // Every voice stops at once (power off, a preset load, prepare).
    void reset() noexcept;
    void setSustain (bool down) noexcept;
    void resetControllers() noexcept;
    void release (Voice& v) noexcept;
    void startVoice (Voice& v, int note, float velocity, const VoiceData& voice, const PartParams& part, bool legato) noexcept;
    void syncMonoMode (const PartParams& part) noexcept;

    // Rendering.
    void process (float* left, float* right, int n, const VoiceData& voice, const FseqData* fseq,
                  const PartParams& part) noexcept;
    void control (Voice& v, const VoiceData& voice, const FseqData* fseq, const PartParams& part, float dt) noexcept;

private:
    // The pitch envelope's view of the voice with the part's offsets applied.
    VoiceData pegVoice;

    void prepareAlgorithm (const VoiceData& voice) noexcept;
    // What every voice shares in one render call: the controllers, knobs,
    // LFO rates and depths, balance, pan and each operator's settings that
    // no voice changes. Worked out once per call instead of once per block.
    struct CallContext
    {
        ControllerAmounts c;
        KnobOffsets knobs;
        bool seqPlays = false;
        float lfo1Hz = 0, lfo2Hz = 0;
        float pmd = 0, amd = 0, fmd = 0;
        float voicedGain = 1, unvoicedGain = 1;
        float panL = 0, panR = 0;
        float ratioHz[8] {};      // ratio mode: frequency multiple of the note, knob offset included
        float offsetFactor[8] {}; // the knob's frequency offset as a factor
        float fixedSemis[8] {};   // fixed mode: semitones above A4 before the per-voice terms
        float transposeFactor[8] {};
        float bandwidthHz[8] {};
        float staticDb[16] {};    // level terms no voice changes
        float noiseShift[8] {};   // unvoiced: transpose and knob offset as a factor
        float noiseSemis[8] {};   // unvoiced normal mode: semitones above A4 before the per-voice terms
        NoiseOperator::Band noiseShape[8] {}; // of the operators in use
        // The current control block's length.
        int blockSamples = 0;
        float dt = 0, perSample = 0, fseqSmooth = 0;
    };

    // What every operator of one voice shares in one control block.
    struct BlockContext
    {
        const CallContext& call;
        const VoiceData& voice;
        const PartParams& part;
        const FseqFrame* frame = nullptr; // null when no sequence plays
        float noteHz = 0;      // the note's frequency
        float vibrato = 0;     // semitones at full pitch-mod sensitivity
        float fixedLfo = 0;    // semitones at full freq-mod sensitivity
        float detuneScale = 0; // detune shrinks in the upper octaves
        float ampLfo = 0;      // dB at full tremolo sensitivity
        float seqLevelDb = 0;  // velocity to sequence levels
        float lfo1 = 0, lfo2 = 0;
    };

    CallContext call;
    FseqFrame frame; // the sequence frame of the block being controlled

    void prepareCall (CallContext& cc, const VoiceData& voice, const FseqData* fseq, const PartParams& part) const noexcept;
    void setBlockLength (CallContext& cc, int samples, float dt) const noexcept;
    void controlBlock (Voice& v, const VoiceData& voice, const FseqData* fseq, const PartParams& part,
                       const CallContext& cc) noexcept;
    // The control step in parts: what the voice as a whole does first, the
    // sixteen operators' envelopes, their frequency, shape and level laws,
    // then the filter, the pan and the end of the voice.
    BlockContext beginBlock (Voice& v, const VoiceData& voice, const FseqData* fseq, const PartParams& part,
                             const CallContext& cc) noexcept;
    static void stepEnvelopes (Voice& v, float dt, float* freqEgSemis, float* ampEgDb) noexcept;
    void controlVoiced (Voice& v, const BlockContext& b, const float* freqEgSemis, const float* ampEgDb) noexcept;
    void controlUnvoiced (Voice& v, const BlockContext& b, const float* freqEgSemis, const float* ampEgDb) noexcept;
    void finishBlock (Voice& v, const BlockContext& b) noexcept;
    void controlFilter (Voice& v, const VoiceData& voice, const PartParams& part, const ControllerAmounts& c,
                        float lfo1, float lfo2, float dt) noexcept;
    // What renderVoice and renderGroup share in one render call.
    struct Output
    {
        float* left;
        float* right;
        int n;
        const VoiceData& voice;
        const FseqData* fseq;
        const PartParams& part;
        FilterDrive drive;
    };

    // The voices are rendered in index order, in groups of the SIMD width;
    // a group of one renders its voice alone.
    VoiceGroup group;

    void renderVoice (Voice& v, const Output& out) noexcept;
    void renderGroup (const int* members, int count, const Output& out) noexcept;
    void loadGroup (const int* members, int count, const Output& out) noexcept;
    void storeGroup (const int* members, int count) noexcept;
    void controlLane (Voice& v, int lane, const Output& out) noexcept;
    void renderSamples (Voice& v, const CallContext& cc, float* out, int len) noexcept;
    void renderOperators (Voice& v, const CallContext& cc, float* out, int len) noexcept;
    void removeFromStack (int note) noexcept;
    // Voice i of the render order: the voices, then the tails.
    Voice& slot (int i) noexcept { return i < kMaxVoices ? voices[(size_t) i] : tails[(size_t) (i - kMaxVoices)]; }
    static constexpr int kSlots = 2 * kMaxVoices;
    // Moves a fading voice's sound to the tails, so whatever takes the voice
    // next cuts nothing; the voice is left inactive. Others are untouched.
    void keepFading (Voice& v) noexcept;
    // Switches a voice off at once, except that a fading one finishes its fade.
    void switchOff (Voice& v) noexcept;
    static float portamentoRate (int portaTime) noexcept;
};

} // namespace qx::fs
