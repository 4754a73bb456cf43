/*
 * Renders up to a group of voices together by keeping the engine's shared group struct in step
 * with the voices. State is copied from the voices into lanes once per call, advanced over control
 * blocks, then copied back. In each block the voices first run their own control step one by one
 * and write the results to their lanes, then one render call covers all the lanes. Between load
 * and store the lanes hold the current operator state and the voices' own copies are stale.
 */
#include "core/engine/Engine.h"
#include "core/engine/EngineLaws.h"
#include "core/engine/OperatorLevel.h"

#include <algorithm>

// Voices rendered side by side in SIMD groups (VoiceGroup.h). Each voice
// runs its own part of the control step (glide, LFOs, sequence, envelopes,
// filter settings, its end); the operators' laws and the render run for the
// whole group. The state they touch stays in lane form for the render call,
// and the output is added in voice order, as the voices alone add it, so not
// even the rounding of the sum changes.

namespace qx::fs
{

namespace
{
    // The lane flags are integers so that they can serve as bit masks in SIMD code; storeGroup
    // reads them back with a test against 0.
    std::int32_t mask (bool b) noexcept
    {
        return b ? -1 : 0; // every bit set
    }
}

// The values in call that do not depend on the block length must be ready before this runs, since
// loadGroup reads them first. count must not exceed kMaxLanes: loadGroup fills no lane beyond
// that, while storeGroup trusts count.
void Engine::renderGroup (const int* members, int count, const Output& out) noexcept
{
    // A voice alone renders faster than a group of one; from two voices on,
    // a group is faster (about a quarter, measured in instructions).
    if (count <= 1)
    {
        // With a count of 0 nothing is rendered, and with 1 the lanes stay untouched.
        for (int l = 0; l < count; ++l)
            renderVoice (slot (members[l]), out);
        return;
    }

    loadGroup (members, count, out);
    const auto render = simd == SimdLevel::avx2 ? avx2::renderGroupBlock : sse2::renderGroupBlock;

    // The last block takes what is left: for out.n = 2 * kControlBlock + 5 the lengths are
    // kControlBlock, kControlBlock and 5.
    for (int pos = 0; pos < out.n; pos += kControlBlock)
    {
        const int len = std::min (kControlBlock, out.n - pos);
        // Has to precede the two copies below, which pass on to the render what it leaves in call
        // for this length.
        setBlockLength (call, len, (float) len / sampleRate);
        group.fseqSmooth = call.fseqSmooth;
        group.perSample = call.perSample;

        bool anySounding = false;
        for (int l = 0; l < count; ++l)
        {
            Voice& v = slot (members[l]);
            // A voice that ends in this block still renders it.
            group.sounding[l] = mask (v.active);
            // The lane of a voice that has ended keeps its old values; its zero sounding mask
            // marks it as not to be heard.
            if (! v.active)
                continue;
            anySounding = true;
            // The fade runs in lane form; the voice's end is read from it.
            v.fadePos = group.fadePos[l];
            controlLane (v, l, out);
        }
        // With no active voice left, the remaining blocks would add nothing. storeGroup still runs
        // after the break.
        if (! anySounding)
            break;

        group.left = out.left + pos;
        group.right = out.right + pos;
        render (group, len);
    }

    storeGroup (members, count);
}

// Runs one voice's control step for this block and spreads the results over lane l. The sequence
// frame belongs to the engine rather than to the voice, so its values are copied here, before the
// next voice takes its turn.
void Engine::controlLane (Voice& v, int l, const Output& out) noexcept
{
    const BlockContext b = beginBlock (v, out.voice, out.fseq, out.part, call);
    // Slots 0..7 are the voiced operators and 8..15 the unvoiced ones, hence the 8 + k below.
    float freqEgSemis[16], ampEgDb[16];
    stepEnvelopes (v, call.dt, freqEgSemis, ampEgDb);
    finishBlock (v, b);

    VoiceGroup::Voices& lanes = group.voices;
    lanes.noteHz[l] = b.noteHz;
    lanes.vibrato[l] = b.vibrato;
    lanes.fixedLfo[l] = b.fixedLfo;
    lanes.detuneScale[l] = b.detuneScale;
    lanes.ampLfo[l] = b.ampLfo;
    lanes.seqLevelDb[l] = b.seqLevelDb;
    for (size_t k = 0; k < 8; ++k)
    {
        VoiceGroup::Voiced& op = group.voiced[k];
        VoiceGroup::Unvoiced& nop = group.unvoiced[k];
        op.freqEgSemis[l] = freqEgSemis[k];
        op.ampEgDb[l] = ampEgDb[k];
        nop.freqEgSemis[l] = freqEgSemis[8 + k];
        nop.ampEgDb[l] = ampEgDb[8 + k];

        // An unvoiced operator reads the track of the voiced operator of its number.
        const auto track = (size_t) (out.voice.ops[k].fseqTrack & 7);
        // Without a sequence the frame lanes keep stale values, so they may be read only where
        // fromSeq is set. A level of 127 becomes a gain of 1, 119 is 6 dB lower at about 0.5, and
        // 0 is silence.
        if (group.voicedLaw[k].fromSeq)
        {
            op.frameFreq[l] = frame.vFreq[track];
            op.frameGain[l] = laws::frameLevelGain (frame.vLevel[track]);
        }
        if (group.unvoicedLaw[k].fromSeq)
        {
            nop.frameFreq[l] = frame.nFreq[track];
            nop.frameGain[l] = laws::frameLevelGain (frame.nLevel[track]);
        }
    }
    // The coefficients are renewed every block; the filter's running state is not, and stays in
    // the lanes from load to store.
    for (size_t j = 0; j < 7; ++j)
        group.filterCoef[j][l] = v.filterCoef[j];
    group.panL[l] = v.panL;
    group.panR[l] = v.panR;
}

// Fills the group in two passes: first the settings all lanes share, taken from the voice data and
// call, then the state of each member in its own lane.
void Engine::loadGroup (const int* members, int count, const Output& out) noexcept
{
    const VoiceData& voice = out.voice;
    group.tables = &Tables::get();
    group.sampleRate = sampleRate;
    for (int k = 0; k < 8; ++k)
    {
        std::copy_n (modSrc[k], 8, group.modSrc[k]);
        group.modCount[k] = modCount[k];
    }
    group.carrierMask = carrierMask;
    group.fbSrc = fbSrc;
    group.fbDst = fbDst;
    group.fbGain = fbGain;
    group.voicedGain = call.voicedGain * 0.5f;
    group.unvoicedGain = call.unvoicedGain * 0.5f;
    group.filterOn = out.part.filter;
    group.filterType = voice.filterType;
    group.filterGainIn = out.drive.gainIn;
    group.filterGainOut = out.drive.gainOut;
    group.filterSaturates = out.drive.saturate;

    for (size_t k = 0; k < 8; ++k)
    {
        const VoicedOp& o = voice.ops[k];
        const UnvoicedOp& n = voice.nops[k];
        const bool voicedUsed = ((usedVoiced >> k) & 1) != 0;
        const bool unvoicedUsed = ((usedUnvoiced >> k) & 1) != 0;

        VoiceGroup::VoicedLaw& law = group.voicedLaw[k];
        law.used = voicedUsed;
        // Needs both a playing sequence and the operator's own switch, the same condition the
        // single-voice path tests through its frame pointer.
        law.fromSeq = call.seqPlays && o.fseq;
        law.fixed = o.fixed;
        law.frmt = laws::isFrmt (o.form);
        // The unvoiced operator takes its centre from this operator's frequency, so that frequency
        // is needed even when this one is unused or silent. A form of 7 with mode 2 links; a form
        // of 6 does not.
        law.linked = unvoicedUsed && n.mode == 2 && law.frmt && ! (call.seqPlays && n.fseq);
        law.form = o.form;
        law.pitchMod = (float) o.pitchMod;
        law.noteScale = (float) o.noteScale;
        law.freqMod = (float) o.freqMod;
        law.freqVel = (float) o.freqVel;
        law.detune = (float) o.detune;
        law.ampModScale = ampModScale (o.ampMod);
        law.offsetFactor = call.offsetFactor[k];
        law.ratioHz = call.ratioHz[k];
        law.fixedSemis = call.fixedSemis[k];
        law.transposeFactor = call.transposeFactor[k];
        law.bandwidthHz = call.bandwidthHz[k];
        law.staticDb = call.staticDb[k];
        law.carrierScale = (float) o.bwRes + 1.0f;

        // The form's own fields, as FormOperator::setup sets them.
        FormOperator shape;
        // Only fields common to all lanes are taken from this temporary, so fixed frequencies
        // stand in for the pitches, which differ from voice to voice.
        shape.setup (o.form, 440.0f, 440.0f, o.bwRes, call.bandwidthHz[k], o.skirt, sampleRate);
        group.form[k] = { shape.isSine, shape.asymmetric, shape.odd, shape.riseTable, shape.fallTable,
                          shape.phaseOffset, shape.timeInc };

        VoiceGroup::UnvoicedLaw& noise = group.unvoicedLaw[k];
        noise.used = unvoicedUsed;
        noise.fromSeq = call.seqPlays && n.fseq;
        // 1 follows the note, 2 the voiced operator's frequency, and 0 the operator's own centre
        // setting. Mode 2 beside a form below 7 falls back to 0, as in controlUnvoiced.
        noise.centre = n.mode == 1 ? 1 : (n.mode == 2 && law.frmt ? 2 : 0);
        noise.noiseShift = call.noiseShift[k];
        noise.noiseSemis = call.noiseSemis[k];
        noise.noteScale = (float) n.noteScale;
        noise.freqMod = (float) n.freqMod;
        noise.ampModScale = ampModScale (n.ampMod);
        noise.staticDb = call.staticDb[8 + k];
        noise.coef = call.noiseShape[k].coef;
        noise.noiseGain = call.noiseShape[k].noiseGain;
        noise.tone = call.noiseShape[k].tone;
    }

    group.anyFading = false;
    // Runs over all lanes, not just count, so that a smaller group does not inherit sounding masks
    // from a larger one before it.
    for (int l = 0; l < kMaxLanes; ++l)
    {
        group.sounding[l] = 0;
        // Lanes beyond the group keep what they hold: they are never heard
        // and never written back, and nothing they compute can reach memory.
        if (l >= count)
            continue;
        const Voice& v = slot (members[l]);
        group.fadePos[l] = v.fadePos;
        group.fadeStep[l] = v.fadeStep;
        // One fading member sets this for the whole group.
        group.anyFading = group.anyFading || v.fading();
        // Note 60 is the zero point of the note scaling: note 72 gives 12, note 48 gives -12.
        group.voices.noteOffset[l] = (float) (v.note - 60);
        group.voices.velocity[l] = v.velocity;
        for (size_t k = 0; k < 8; ++k)
        {
            const FormOperator& op = v.ops[k];
            VoiceGroup::Voiced& g = group.voiced[k];
            for (int s = 0; s < 2; ++s)
            {
                g.active[s][l] = mask (op.grains[s].active);
                g.time[s][l] = op.grains[s].time;
                g.rate[s][l] = op.grains[s].rate;
                g.grainPhase[s][l] = op.grains[s].phase;
            }
            g.nextGrain[l] = op.nextGrain;
            g.oddToggle[l] = op.oddToggle;
            g.clock[l] = op.clock;
            g.phase[l] = op.phase;
            g.out[l] = op.out;
            g.gain[l] = v.gain[k];
            g.gainInc[l] = v.gainInc[k];
            g.fseqLevel[l] = v.fseqLevel[k];
            g.opFreq[l] = v.opFreq[k];
            // Each operator's bit becomes a full lane mask: silentVoiced = 5 marks operators 0 and
            // 2.
            g.silent[l] = mask (((v.silentVoiced >> k) & 1u) != 0);
            // Depends on note and velocity but not on the block, so once per call is enough.
            g.noteDb[l] = noteLevelDb (voice.ops[k], v.note, v.velocity);

            const NoiseOperator& nop = v.nops[k];
            VoiceGroup::Unvoiced& u = group.unvoiced[k];
            // The cast keeps the seed's 32 bits, and storeGroup casts them back, so the noise
            // continues where it stopped.
            u.seed[l] = (std::int32_t) nop.seed;
            u.lp1[l] = nop.lp1;
            u.lp2[l] = nop.lp2;
            u.phase[l] = nop.phase;
            u.prev[l] = nop.prev;
            u.out[l] = nop.out;
            u.gain[l] = v.gain[8 + k];
            u.gainInc[l] = v.gainInc[8 + k];
            u.fseqLevel[l] = v.fseqLevel[8 + k];
            u.silent[l] = mask (((v.silentUnvoiced >> k) & 1u) != 0);
            u.noteDb[l] = noteLevelDb (voice.nops[k], v.note, v.velocity);
        }
        for (size_t j = 0; j < 2; ++j)
            group.fbHist[j][l] = v.fbHist[j];
        for (size_t j = 0; j < 5; ++j)
            group.filterState[j][l] = v.filterState[j];
    }
}

// Mirrors the state half of loadGroup; inputs such as velocity, noteDb and fadeStep are not
// returned. State that the render advances must be listed in both, or the voice would resume from
// an old value in the next call.
void Engine::storeGroup (const int* members, int count) noexcept
{
    for (int l = 0; l < count; ++l)
    {
        Voice& v = slot (members[l]);
        // Cleared first, because the loop below only sets bits.
        v.silentVoiced = 0;
        v.silentUnvoiced = 0;
        for (size_t k = 0; k < 8; ++k)
        {
            FormOperator& op = v.ops[k];
            const VoiceGroup::Voiced& g = group.voiced[k];
            for (int s = 0; s < 2; ++s)
            {
                op.grains[s].active = g.active[s][l] != 0;
                op.grains[s].time = g.time[s][l];
                op.grains[s].rate = g.rate[s][l];
                op.grains[s].phase = g.grainPhase[s][l];
            }
            op.nextGrain = g.nextGrain[l];
            op.oddToggle = g.oddToggle[l];
            op.clock = g.clock[l];
            op.phase = g.phase[l];
            op.out = g.out[l];
            v.gain[k] = g.gain[l];
            v.gainInc[k] = g.gainInc[l];
            v.fseqLevel[k] = g.fseqLevel[l];
            v.opFreq[k] = g.opFreq[l];
            if (g.silent[l] != 0)
                v.silentVoiced |= (std::uint8_t) (1u << k);

            NoiseOperator& nop = v.nops[k];
            const VoiceGroup::Unvoiced& u = group.unvoiced[k];
            nop.seed = (std::uint32_t) u.seed[l];
            nop.lp1 = u.lp1[l];
            nop.lp2 = u.lp2[l];
            nop.phase = u.phase[l];
            nop.prev = u.prev[l];
            nop.out = u.out[l];
            v.gain[8 + k] = u.gain[l];
            v.gainInc[8 + k] = u.gainInc[l];
            v.fseqLevel[8 + k] = u.fseqLevel[l];
            if (u.silent[l] != 0)
                v.silentUnvoiced |= (std::uint8_t) (1u << k);
        }
        for (size_t j = 0; j < 2; ++j)
            v.fbHist[j] = group.fbHist[j][l];
        for (size_t j = 0; j < 5; ++j)
            v.filterState[j] = group.filterState[j][l];
        // The loop in renderGroup copies the fade position only before each block, so the last
        // block's progress reaches the voice here.
        v.fadePos = group.fadePos[l];
    }
}

} // namespace qx::fs
