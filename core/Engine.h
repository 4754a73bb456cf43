#pragma once

#include "core/ControllerAmounts.h"
#include "core/KnobMatrix.h"
#include "core/PartParams.h"
#include "core/Voice.h"
#include "core/VoiceData.h"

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

    std::array<float, 16> liveLevel {}; // per operator, the loudest gain among sounding voices
    float sampleRate = 48000.0f;
    std::array<Voice, kMaxVoices> voices {};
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

    // MIDI and allocation.
    void noteOn (int note, int velocity, const VoiceData& voice, const PartParams& part) noexcept;
    void noteOff (int note, const PartParams& part) noexcept;
    void allNotesOff() noexcept;
    void allSoundOff() noexcept;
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
    // Per-block values of the voice being rendered, set by control().
    float blockVoicedGain = 1.0f;
    float blockUnvoicedGain = 1.0f;
    // The pitch envelope's view of the voice with the part's offsets applied.
    VoiceData pegVoice;

    void prepareAlgorithm (const VoiceData& voice) noexcept;
    // What every operator of one voice shares in one control block.
    struct BlockContext
    {
        const VoiceData& voice;
        const PartParams& part;
        const FseqFrame* frame; // null when no sequence plays
        ControllerAmounts c;
        KnobOffsets knobs;
        float noteHz = 0;      // the note's frequency
        float vibrato = 0;     // semitones at full pitch-mod sensitivity
        float fixedLfo = 0;    // semitones at full freq-mod sensitivity
        float detuneScale = 0; // detune shrinks in the upper octaves
        float ampLfo = 0;      // dB at full tremolo sensitivity
        float fseqSmooth = 0;  // sequence level smoothing coefficient
        float perSample = 0;   // 1 / block samples
        float dt = 0;
    };

    void controlVoiced (Voice& v, const BlockContext& b) noexcept;
    void controlUnvoiced (Voice& v, const BlockContext& b) noexcept;
    void controlFilter (Voice& v, const VoiceData& voice, const PartParams& part, const ControllerAmounts& c,
                        float lfo1, float lfo2, float dt) noexcept;
    void renderSamples (Voice& v, float* out, int len) noexcept;
    void renderOperators (Voice& v, float* out, int len) noexcept;
    void removeFromStack (int note) noexcept;
    static float portamentoRate (int portaTime) noexcept;
};

} // namespace qx::fs
