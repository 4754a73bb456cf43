/*
 * Renders a block of up to eight voices at once and adds it, panned, to the group's left and right
 * buffers. renderBlock is the entry: it runs the eight operators in index order, each reading the
 * finished outputs of earlier ones as phase modulation, mixes carriers and noise through a soft
 * clip, then applies the filter, the fade and the pan. All lasting state lives in the VoiceGroup
 * and is loaded into vectors and stored back on every call. The increments, gain ramps, forms and
 * live masks are only read here, so the laws have to have run for the same block first.
 */
#pragma once

#include "core/engine/VoiceGroupMath.h"

// The render of one block of a voice group, lane by lane as
// FormOperator::tick, NoiseOperator::tick, Engine::renderOperators and the
// voice filter do it for one voice (see VoiceGroupMath.h for the rules).
//
// Lanes run unmasked through a block and their state is merged back at its
// end: an operator that is silent in some lanes leaves their state as it
// was and gives them exactly 0, as the scalar render skips it.

namespace qx::fs::lanes
{

// S supplies the vector type, its width W and every arithmetic operation, so one source serves
// each instruction set. The using declarations are needed because unqualified names are not looked
// up in a base class that depends on S.
template <class S>
struct Kernel : LaneMath<S>
{
    using F = typename S::F;
    using I = typename S::I;
    using M = LaneMath<S>;
    using M::one;
    using M::wrap;
    using M::tanh;
    using M::trunc;
    using M::floor;
    using M::isFinite;
    using M::sineAt;
    using M::windowAt;
    // The local sample arrays have this size and len is not checked against it, so a caller must
    // keep len within 1..16.
    static constexpr int N = VoiceGroup::kBlock;
    // Points from one window table to the next. A table number times this stride indexes the
    // tables as one flat array starting at windowPoints[0].
    static constexpr int kWindowStride = Tables::windowSize + 1;

    //==========================================================================
    // A voiced operator over a block: FormOperator::tick times the gain ramp.
    // With Self the operator feeds back its own last two outputs.

    struct Grains
    {
        // Two grain slots per lane, so that a new grain can begin while the previous one is still
        // sounding. nextGrain is 0 or 1 and names the slot the next start will take. This is a
        // working copy, so lanes that are not live can run on without harm.
        F active[2], time[2], rate[2], phase[2];
        I nextGrain, oddToggle;
    };

    // FormOperator::startGrain in the lanes of mask `start`.
    static void startGrains (Grains& g, F& clock, F start, const VoiceGroup::Voiced& v, const VoiceGroup::Form& form) noexcept
    {
        // Only the fraction is kept, as it tells how far past the boundary this sample lies: a
        // clock of 1.25 becomes 0.25. A clock of 2.5 becomes 0.5 and starts one grain, not two.
        clock = S::select (start, S::sub (clock, trunc (clock)), clock);
        const I oneI = S::set1i (1);
        const I slot = S::iand (g.nextGrain, oneI);
        // Splits the starting lanes by the slot each one is due to use. A grain still running in
        // that slot is replaced.
        const F toSecond = S::and_ (start, S::asFloat (S::icmpeq (slot, oneI)));
        const F toFirst = S::andnot (toSecond, start);
        g.nextGrain = S::selecti (start, S::ixor (slot, oneI), g.nextGrain);
        // The toggle flips before it is read, so with an odd form a lane coming from 0 gives this
        // grain half a cycle of offset and the next one none.
        g.oddToggle = S::selecti (start, S::ixor (g.oddToggle, oneI), g.oddToggle);
        const F oddOffset = form.odd ? S::and_ (S::asFloat (S::icmpeq (g.oddToggle, oneI)), S::set1 (0.5f)) : S::zero();

        // The grain is already this old at its first sample, and its phase is advanced to match.
        // With clock 0.25, timePerClock 0.01 and carrierHz 1000, time is 0.0025 and the carrier
        // has run 2.5 cycles, so without offsets the phase is 0.5.
        const F time = S::mul (clock, S::load (v.timePerClock));
        const F p = S::add (S::add (S::mul (S::load (v.carrierHz), time), oddOffset), S::set1 (form.phaseOffset));
        F phase = S::and_ (S::sub (p, floor (p)), isFinite (p));
        // A tiny negative p minus its floor of -1 can round to exactly 1, which is outside the
        // phase range, so it becomes 0. A non-finite p was already turned into 0 by the mask
        // above.
        phase = S::andnot (S::cmpge (phase, one()), phase);

        const F rate = S::load (v.windowRate);
        const F to[2] = { toFirst, toSecond };
        for (int s = 0; s < 2; ++s)
        {
            // Only lanes starting in this slot change. The window rate is fixed here for the
            // grain's whole life, while a later change of phaseInc also reaches grains already
            // running.
            g.active[s] = S::or_ (g.active[s], to[s]);
            g.time[s] = S::select (to[s], time, g.time[s]);
            g.rate[s] = S::select (to[s], rate, g.rate[s]);
            g.phase[s] = S::select (to[s], phase, g.phase[s]);
        }
    }

    // Sine and Self are template parameters so that the sample loops carry no test for them. pm is
    // the modulation per sample in cycles, and o receives the output after gain, with exactly 0 in
    // lanes that are not live.
    template <bool Sine, bool Self>
    static void voicedBlock (VoiceGroup& group, int k, const F* pm, F* o, int len) noexcept
    {
        VoiceGroup::Voiced& v = group.voiced[k];
        const VoiceGroup::Form& form = group.form[k];
        const Tables::Point* sine = group.tables->sinePoints;
        const F live = S::loadMask (v.live);
        const F gainInc = S::load (v.gainInc);
        const F phaseInc = S::load (v.phaseInc);
        F gain = S::load (v.gain);
        F out = S::load (v.out);

        F h0 = S::zero(), h1 = S::zero(), fb = S::zero();
        if constexpr (Self)
        {
            h0 = S::load (group.fbHist[0]);
            h1 = S::load (group.fbHist[1]);
            // The halving makes the feedback the mean of the last two outputs times fbGain:
            // outputs 0.4 and 0.2 with fbGain 0.5 add 0.15 to the phase.
            fb = S::set1 (group.fbGain * 0.5f);
        }

        // The gain is used before it steps, so the first sample has the stored gain and the next
        // block continues at gain + len * gainInc. The feedback history takes the value after
        // gain, as other operators see it.
        const auto finishSample = [&] (int i) {
            const F y = S::mul (out, gain);
            gain = S::add (gain, gainInc);
            o[i] = S::and_ (y, live);
            if constexpr (Self)
            {
                // The older value moves first, otherwise both would hold the new sample.
                h1 = h0;
                h0 = y;
            }
        };
        const auto modulation = [&] (int i) {
            if constexpr (Self)
                return S::add (pm[i], S::mul (S::add (h0, h1), fb));
            else
                return pm[i];
        };

        if constexpr (Sine)
        {
            F phase = S::load (v.phase);
            for (int i = 0; i < len; ++i)
            {
                const F m = modulation (i);
                // The phase steps before it is read. Modulation is added only for the table read
                // and never enters the stored phase, so it cannot make the pitch drift.
                phase = wrap (S::add (phase, phaseInc));
                out = sineAt (sine, S::add (phase, m));
                finishSample (i);
            }
            S::store (v.phase, S::select (live, phase, S::load (v.phase)));
        }
        else
        {
            const Tables::Point* windows = group.tables->windowPoints[0];
            Grains g;
            for (int s = 0; s < 2; ++s)
            {
                g.active[s] = S::loadMask (v.active[s]);
                g.time[s] = S::load (v.time[s]);
                g.rate[s] = S::load (v.rate[s]);
                g.phase[s] = S::load (v.grainPhase[s]);
            }
            g.nextGrain = S::loadi (v.nextGrain);
            g.oddToggle = S::loadi (v.oddToggle);
            F clock = S::load (v.clock);
            const F clockInc = S::load (v.clockInc);
            const F timeInc = S::set1 (form.timeInc);
            const F half = S::set1 (0.5f);
            const I rise = S::set1i (form.riseTable * kWindowStride);
            const I fall = S::set1i (form.fallTable * kWindowStride);

            for (int i = 0; i < len; ++i)
            {
                const F m = modulation (i);
                // Starts are handled before the slots are rendered, so a new grain is heard in the
                // very sample where the clock crosses 1. The test for any start only saves work,
                // since an empty mask would change nothing.
                clock = S::add (clock, clockInc);
                const F start = S::cmpge (clock, one());
                if (S::any (start))
                    startGrains (g, clock, start, v, form);

                F sum = S::zero();
                for (int s = 0; s < 2; ++s)
                {
                    if (! S::any (g.active[s]))
                        continue;
                    // Position in the window, from 0 to 1. A time of 0.003 at a rate of 250 gives
                    // 0.75, past the middle, so an asymmetric form reads its fall table; exactly
                    // 0.5 still reads the rise table. The comparison is false for NaN, which
                    // therefore ends the grain too.
                    const F e = S::mul (g.time[s], g.rate[s]);
                    const F run = S::and_ (g.active[s], S::cmplt (e, one()));
                    g.active[s] = run; // a grain whose window has passed ends
                    const I table = form.asymmetric ? S::selecti (S::cmpgt (e, half), fall, rise) : rise;
                    // Lanes without a running grain look up position 0, which keeps an e of 1 or
                    // more from indexing beyond the window.
                    const F w = windowAt (windows, table, S::and_ (e, run));
                    const F c = sineAt (sine, S::add (g.phase[s], m));
                    sum = S::add (sum, S::and_ (S::mul (w, c), run));
                    g.time[s] = S::select (run, S::add (g.time[s], timeInc), g.time[s]);
                    g.phase[s] = S::select (run, wrap (S::add (g.phase[s], phaseInc)), g.phase[s]);
                }
                out = sum;
                finishSample (i);
            }

            for (int s = 0; s < 2; ++s)
            {
                S::storeMask (v.active[s], S::select (live, g.active[s], S::loadMask (v.active[s])));
                S::store (v.time[s], S::select (live, g.time[s], S::load (v.time[s])));
                S::store (v.rate[s], S::select (live, g.rate[s], S::load (v.rate[s])));
                S::store (v.grainPhase[s], S::select (live, g.phase[s], S::load (v.grainPhase[s])));
            }
            S::storei (v.nextGrain, S::selecti (live, g.nextGrain, S::loadi (v.nextGrain)));
            S::storei (v.oddToggle, S::selecti (live, g.oddToggle, S::loadi (v.oddToggle)));
            S::store (v.clock, S::select (live, clock, S::load (v.clock)));
        }

        S::store (v.gain, S::select (live, gain, S::load (v.gain)));
        // The value before gain is stored, unlike the feedback history, which holds it after gain.
        S::store (v.out, S::select (live, out, S::load (v.out)));
    }

    // Picks the sine or the grain loop once per block, which works because all lanes share the
    // operator's form.
    template <bool Self>
    static void voicedBlock (VoiceGroup& group, int k, const F* pm, F* o, int len) noexcept
    {
        if (group.form[k].isSine)
            voicedBlock<true, Self> (group, k, pm, o, len);
        else
            voicedBlock<false, Self> (group, k, pm, o, len);
    }

    //==========================================================================
    // An unvoiced operator over a block, added to u: NoiseOperator::tick
    // times the gain ramp.
    static void unvoicedBlock (VoiceGroup& group, int k, F* u, int len) noexcept
    {
        VoiceGroup::Unvoiced& n = group.unvoiced[k];
        const VoiceGroup::UnvoicedLaw& law = group.unvoicedLaw[k];
        const Tables::Point* sine = group.tables->sinePoints;
        const F live = S::loadMask (n.live);
        const F coef = S::set1 (law.coef), noiseGain = S::set1 (law.noiseGain), tone = S::set1 (law.tone);
        const F phaseInc = S::load (n.phaseInc), gainInc = S::load (n.gainInc);
        const F scale = S::set1 (4.656612873077393e-10f); // 2^-31
        const F half = S::set1 (0.5f);
        I seed = S::loadi (n.seed);
        F lp1 = S::load (n.lp1), lp2 = S::load (n.lp2), phase = S::load (n.phase);
        F prev = S::load (n.prev), out = S::load (n.out), gain = S::load (n.gain);

        for (int i = 0; i < len; ++i)
        {
            // A 32-bit xorshift generator: seed 1 becomes 8193, stays so in the second step and
            // ends as 270369. The right shift must be logical. A seed of 0 stays 0, so that lane
            // would get no noise at all.
            seed = S::ixor (seed, S::template shl<13> (seed));
            seed = S::ixor (seed, S::template shr<17> (seed));
            seed = S::ixor (seed, S::template shl<5> (seed));
            // The seed is read as a signed integer, so the noise spans -1 to 1: 2^30 gives 0.5.
            const F noise = S::mul (S::cvt (seed), scale);
            // Two one-pole low-passes in series with one coefficient. The second takes the first's
            // new value, so the order of these two lines matters.
            lp1 = S::add (lp1, S::mul (S::sub (noise, lp1), coef));
            lp2 = S::add (lp2, S::mul (S::sub (lp1, lp2), coef));
            phase = wrap (S::add (phase, phaseInc));
            // The filtered noise modulates the amplitude of a sine, which centres the noise band
            // on the operator's frequency. tone is a constant part that lets the plain sine
            // through.
            const F v = S::mul (S::add (S::mul (lp2, noiseGain), tone), sineAt (sine, phase));
            // The mean of this value and the previous one, which cancels a signal alternating at
            // half the sample rate.
            out = S::mul (S::add (prev, v), half);
            prev = v;
            u[i] = S::add (u[i], S::and_ (S::mul (out, gain), live));
            gain = S::add (gain, gainInc);
        }

        S::storei (n.seed, S::selecti (live, seed, S::loadi (n.seed)));
        S::store (n.lp1, S::select (live, lp1, S::load (n.lp1)));
        S::store (n.lp2, S::select (live, lp2, S::load (n.lp2)));
        S::store (n.phase, S::select (live, phase, S::load (n.phase)));
        S::store (n.prev, S::select (live, prev, S::load (n.prev)));
        S::store (n.out, S::select (live, out, S::load (n.out)));
        S::store (n.gain, S::select (live, gain, S::load (n.gain)));
    }

    //==========================================================================
    // Engine::renderOperators: len samples of every operator in algorithm
    // order, mixed and soft-clipped into mono.
    static void renderOperators (VoiceGroup& group, F* mono, int len) noexcept
    {
        // Outputs are kept per operator because later ones read them as modulators. They start
        // uninitialised, so modSrc of operator k may only name operators below k.
        F opOut[8][N];
        F voiced[N], unvoiced[N];
        for (int i = 0; i < len; ++i)
            voiced[i] = unvoiced[i] = S::zero();
        const F kIndex = S::set1 (3.369f); // kModulationIndex

        for (int k = 0; k < 8; ++k)
        {
            F* const o = opOut[k];
            if (! S::any (S::loadMask (group.voiced[k].live)))
            {
                // Zeros must be written even when no lane is live, since modulation, the mix or
                // the feedback history may still read this row.
                for (int i = 0; i < len; ++i)
                    o[i] = S::zero();
                continue;
            }

            F pm[N];
            for (int i = 0; i < len; ++i)
                pm[i] = S::zero();
            for (int m = 0; m < group.modCount[k]; ++m)
            {
                const F* src = opOut[group.modSrc[k][m]];
                for (int i = 0; i < len; ++i)
                    pm[i] = S::add (pm[i], src[i]);
            }
            for (int i = 0; i < len; ++i)
                pm[i] = S::mul (pm[i], kIndex);

            // An operator feeding itself needs its own previous sample inside the loop, but can
            // still render the whole block in one call.
            if (k == group.fbDst && group.fbSrc == k)
            {
                voicedBlock<true> (group, k, pm, o, len);
            }
            else
            {
                // Like the self feedback, this is added after the scaling by kIndex. With fbGain 0
                // renderBlock keeps whole blocks, and then the term adds nothing for a finite
                // history.
                if (k == group.fbDst) // a higher operator feeds back: here len is 1
                    pm[0] = S::add (pm[0], S::mul (S::mul (S::add (S::load (group.fbHist[0]), S::load (group.fbHist[1])),
                                                           S::set1 (group.fbGain)),
                                                   S::set1 (0.5f)));
                voicedBlock<false> (group, k, pm, o, len);
            }

            // Only carriers reach the mix: a mask of 5 lets operators 0 and 2 through, and the
            // others are heard solely through what they modulate.
            if ((group.carrierMask >> k) & 1)
                for (int i = 0; i < len; ++i)
                    voiced[i] = S::add (voiced[i], o[i]);
        }

        if (group.fbSrc >= 0)
        {
            const F sounding = S::loadMask (group.sounding);
            const F* src = opOut[group.fbSrc];
            const F h0 = S::load (group.fbHist[0]), h1 = S::load (group.fbHist[1]);
            // The newest output goes to fbHist[0], the one before to fbHist[1]. A single-sample
            // call has only one new value, so the old fbHist[0] moves down. A sounding lane whose
            // source is silent records zeros.
            S::store (group.fbHist[1], S::select (sounding, len >= 2 ? src[len - 2] : h0, h1));
            S::store (group.fbHist[0], S::select (sounding, src[len - 1], h0));
        }

        for (int k = 0; k < 8; ++k)
            if (S::any (S::loadMask (group.unvoiced[k].live)))
                unvoicedBlock (group, k, unvoiced, len);

        // As the gains are halved, this is 2 * tanh(mix / 2): quiet signals pass almost unchanged,
        // while loud ones level off at 2 in either direction.
        const F gv = S::set1 (group.voicedGain), gu = S::set1 (group.unvoicedGain), two = S::set1 (2.0f);
        for (int i = 0; i < len; ++i)
            mono[i] = S::mul (two, tanh (S::add (S::mul (voiced[i], gv), S::mul (unvoiced[i], gu))));
    }

    //==========================================================================
    // The voice filter (filterBlock) of every lane.

    struct Stage
    {
        F hp, bp, lp;
    };

    // One step of a state-variable filter with integrator states a and b, updated in place. For hp
    // = x - 2 * r * bp - lp to hold within the same sample, h must equal 1 / (1 + 2 * r * g + g *
    // g). With g and r of 1, h is 0.25; an input of 1 from rest gives 0.25 on all three outputs
    // and leaves both states at 0.5.
    static Stage svf (F x, F g, F r, F h, F& a, F& b) noexcept
    {
        Stage o;
        o.hp = S::mul (S::sub (S::sub (x, S::mul (S::add (S::mul (S::set1 (2.0f), r), g), a)), b), h);
        o.bp = S::add (a, S::mul (g, o.hp));
        o.lp = S::add (b, S::mul (g, o.bp));
        a = S::add (o.bp, S::mul (g, o.hp));
        b = S::add (o.lp, S::mul (g, o.bp));
        return o;
    }

    // s[0] and s[1] belong to the first stage, s[2] and s[3] to the second, s[4] to the one-pole.
    // States a type does not use pass through untouched.
    template <int Type, bool Drive>
    static void filter (VoiceGroup& group, F* x, int len, F* s) noexcept
    {
        const F g = S::load (group.filterCoef[0]), r1 = S::load (group.filterCoef[1]), h1 = S::load (group.filterCoef[2]);
        const F g2 = S::load (group.filterCoef[3]), r2 = S::load (group.filterCoef[4]), h2 = S::load (group.filterCoef[5]);
        const F onePole = S::load (group.filterCoef[6]);
        const F gainIn = S::set1 (group.filterGainIn), gainOut = S::set1 (group.filterGainOut);
        for (int i = 0; i < len; ++i)
        {
            F in = S::mul (x[i], gainIn);
            if constexpr (Drive)
                in = tanh (in);
            const Stage a = svf (in, g, r1, h1, s[0], s[1]);
            F y;
            if constexpr (Type == 0) // 24 dB low-pass
            {
                y = svf (a.lp, g2, r2, h2, s[2], s[3]).lp;
            }
            else if constexpr (Type == 1) // 18 dB low-pass
            {
                // With onePole 0.5 and an input held at 1 from rest, y is 0.5 and the state
                // becomes 1, so the next y is 1.
                const F v = S::mul (S::sub (a.lp, s[4]), onePole);
                y = S::add (v, s[4]);
                s[4] = S::add (y, v);
            }
            else if constexpr (Type == 2)
                y = a.lp;
            else if constexpr (Type == 3)
                y = a.hp;
            else if constexpr (Type == 4)
                y = a.bp;
            else
                y = S::sub (in, S::mul (S::mul (S::set1 (2.0f), r1), a.bp));
            x[i] = S::mul (y, gainOut);
        }
    }

    template <bool Drive>
    static void filter (VoiceGroup& group, F* x, int len, F* s) noexcept
    {
        switch (group.filterType)
        {
            case 0: filter<0, Drive> (group, x, len, s); break;
            case 1: filter<1, Drive> (group, x, len, s); break;
            case 2: filter<2, Drive> (group, x, len, s); break;
            case 3: filter<3, Drive> (group, x, len, s); break;
            case 4: filter<4, Drive> (group, x, len, s); break;
            // Subtracting 2 * r1 * bp from the input leaves hp + lp, a band-reject response.
            default: filter<5, Drive> (group, x, len, s); break;
        }
    }

    static void filterBlock (VoiceGroup& group, F* x, int len) noexcept
    {
        F s[5];
        for (int j = 0; j < 5; ++j)
            s[j] = S::load (group.filterState[j]);
        if (group.filterSaturates)
            filter<true> (group, x, len, s);
        else
            filter<false> (group, x, len, s);

        // States that went non-finite restart from 0 after the block.
        const F sum = S::add (S::add (S::add (S::add (s[0], s[1]), s[2]), s[3]), s[4]);
        // Testing the sum is enough, since no addition turns an infinity or NaN back into a finite
        // number. One bad state clears all five of its lane and no other lane's.
        const F finite = isFinite (sum);
        const F sounding = S::loadMask (group.sounding);
        for (int j = 0; j < 5; ++j)
            S::store (group.filterState[j], S::select (sounding, S::and_ (s[j], finite), S::load (group.filterState[j])));
    }

    //==========================================================================
    static void renderBlock (VoiceGroup& group, int len) noexcept
    {
        F mono[N];
        // When the feedback runs from a higher operator back to a lower one,
        // the operators take turns sample by sample (Engine::renderSamples).
        const bool crossFeedback = group.fbSrc >= 0 && group.fbSrc != group.fbDst && group.fbGain != 0.0f;
        // Single steps let each sample's feedback history reach the lower operator on the next
        // one. Phases, clocks and gains go through the group between calls, so the ramps continue
        // unbroken.
        const int step = crossFeedback ? 1 : len;
        for (int pos = 0; pos < len; pos += step)
            renderOperators (group, mono + pos, step);

        if (group.filterOn)
            filterBlock (group, mono, len);
        // The fade follows the filter so that it also takes the filter's ringing down to 0.
        if (group.anyFading)
            fadeOut (group, mono, len);

        const F sounding = S::loadMask (group.sounding);
        const F panL = S::load (group.panL), panR = S::load (group.panR);
        F y[N];
        // The bitwise mask gives 0 even where an unused lane holds NaN, which multiplying by 0
        // would not.
        for (int i = 0; i < len; ++i)
            y[i] = S::and_ (S::mul (mono[i], panL), sounding);
        addLanes (y, group.left, len);
        for (int i = 0; i < len; ++i)
            y[i] = S::and_ (S::mul (mono[i], panR), sounding);
        addLanes (y, group.right, len);
    }

    // The fade of voices fading out after All Sound Off (Engine's fadeOut):
    // a lane that does not fade stays at 0 and multiplies by exactly 1.
    static void fadeOut (VoiceGroup& group, F* mono, int len) noexcept
    {
        const F step = S::load (group.fadeStep);
        const F start = S::load (group.fadePos);
        F u = start;
        for (int i = 0; i < len; ++i)
        {
            // The gain is 1 - u^3 * (10 - 15u + 6u^2), flat at both ends: 1 at u = 0, 0.5 at u =
            // 0.5 and 0 at u = 1.
            const F shape = S::add (S::set1 (10.0f), S::mul (u, S::add (S::set1 (-15.0f), S::mul (u, S::set1 (6.0f)))));
            mono[i] = S::mul (mono[i], S::sub (one(), S::mul (S::mul (S::mul (u, u), u), shape)));
            // Without the limit the polynomial would pass 1 and the voice return inverted: u = 1.2
            // gives a gain of about -0.11.
            u = M::minOf (S::add (u, step), one());
        }
        S::store (group.fadePos, S::select (S::loadMask (group.sounding), u, start));
    }

    // out[i] += each lane of y[i] in lane order. A lane that does not sound
    // adds +0, which changes no sum: one that starts at +0 never becomes -0.
    static void addLanes (const F* y, float* out, int len) noexcept
    {
        // Whole groups of W samples are transposed and added together, the rest one by one: with W
        // = 8 and len 13, samples 8 to 12 take the second loop. Both add lane 0 first, because
        // float sums depend on the order.
        int i = 0;
        for (; i + S::W <= len; i += S::W)
            S::addColumns (y + i, out + i);
        for (; i < len; ++i)
        {
            alignas (32) float lane[S::W];
            S::store (lane, y[i]);
            for (int l = 0; l < S::W; ++l)
                out[i] += lane[l];
        }
    }
};

} // namespace qx::fs::lanes
