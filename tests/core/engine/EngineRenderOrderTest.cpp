#include "EngineRig.h"

#include "core/dsp/Algorithm.h"
#include "core/dsp/FastMath.h"

#include <gtest/gtest.h>

using namespace vorel::test;

namespace
{
// One control block of a voice rendered the plain way: sample by sample,
// the operators in the order 1 to 8, each modulated by this sample's
// outputs of its modulators, the feedback destination by the source's two
// previous outputs. The voice has just been through Engine::control.
std::vector<float> referenceBlock (qx::fs::Voice& v, const qx::fs::VoiceData& voice, int len)
{
    const auto& row = qx::fs::algorithm (voice.algorithm);
    const float fbGain = qx::fs::feedbackGain (voice.feedback, row);
    std::uint8_t usedVoiced = 0, usedUnvoiced = 0;
    for (int k = 0; k < 8; ++k)
    {
        if (voice.ops[(std::size_t) k].level > 0)
            usedVoiced |= (std::uint8_t) (1u << k);
        if (voice.nops[(std::size_t) k].level > 0)
            usedUnvoiced |= (std::uint8_t) (1u << k);
    }

    std::vector<float> out ((std::size_t) len);
    for (auto& sample : out)
    {
        float o[8] {};
        float voiced = 0.0f, unvoiced = 0.0f;
        for (int k = 0; k < 8; ++k)
        {
            const auto bit = 1u << k;
            if ((usedVoiced & bit) == 0 || (v.silentVoiced & bit) != 0)
                continue;
            float pm = 0.0f;
            for (int m = 0; m < 8; ++m)
                if ((row.modulators[(std::size_t) k] >> m) & 1)
                    pm += o[m];
            pm *= qx::fs::kModulationIndex;
            if (k == row.feedbackDst)
                pm += (v.fbHist[0] + v.fbHist[1]) * fbGain * 0.5f;
            o[k] = v.ops[(std::size_t) k].tick (pm) * v.gain[(std::size_t) k];
            v.gain[(std::size_t) k] += v.gainInc[(std::size_t) k];
            if (row.carriers & bit)
                voiced += o[k];
        }
        if (row.feedbackSrc >= 0)
        {
            v.fbHist[1] = v.fbHist[0];
            v.fbHist[0] = o[row.feedbackSrc];
        }
        for (int k = 0; k < 8; ++k)
        {
            const auto bit = 1u << k;
            if ((usedUnvoiced & bit) == 0 || (v.silentUnvoiced & bit) != 0)
                continue;
            unvoiced += v.nops[(std::size_t) k].tick() * v.gain[8 + (std::size_t) k];
            v.gain[8 + (std::size_t) k] += v.gainInc[8 + (std::size_t) k];
        }
        sample = 2.0f * qx::fs::fastTanh ((voiced + unvoiced) * 0.5f);
    }
    return out;
}
} // namespace

// The engine renders each operator over a whole control block before the
// next one where the algorithm allows it; that must sound exactly like the
// operators taking turns sample by sample, in every algorithm.
TEST (EngineRenderOrder, EveryAlgorithmSoundsAsIfRenderedSampleBySample)
{
    for (int algorithm = 0; algorithm < qx::fs::kNumAlgorithms; ++algorithm)
    {
        EngineRig rig;
        rig.part().filter = false;
        rig.part().volume = 1.0f;
        rig.voice.algorithm = algorithm;
        rig.voice.feedback = 6;
        for (int k = 0; k < 8; ++k)
        {
            rig.voice.ops[(std::size_t) k].level = 72 + 3 * k;
            rig.voice.ops[(std::size_t) k].coarse = 1 + k % 3;
            rig.voice.ops[(std::size_t) k].form = (k * 3) % 8;
        }
        rig.voice.ops[5].level = 0; // one silent operator in the chain
        rig.voice.nops[1].level = 90;
        rig.noteOn (57);
        rig.render (16 * 40);

        auto& engine = rig.engine();
        for (int block = 0; block < 40; ++block)
        {
            qx::fs::Engine copy = engine;
            float l[16], r[16];
            engine.process (l, r, 16, rig.voice, nullptr, rig.part());

            auto& v = copy.voices[0];
            copy.control (v, rig.voice, nullptr, rig.part(), 16.0f / 48000.0f);
            const auto expected = referenceBlock (v, rig.voice, 16);
            for (int i = 0; i < 16; ++i)
                ASSERT_NEAR (l[i], expected[(std::size_t) i] * v.panL, 1e-6f)
                    << "algorithm " << algorithm + 1 << " block " << block << " sample " << i;
        }
    }
}
