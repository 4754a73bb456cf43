#include "ViewRig.h"
#include "editor/pages/views/OperatorSpectrum.h"
#include "editor/pages/views/SpectrumView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace vorel::test;
namespace opspectrum = qx::fs::ui::opspectrum;

namespace
{

qx::fs::VoicedOp voicedOp (int form, int coarse, int bwRes = 0)
{
    qx::fs::VoicedOp op;
    op.form = form;
    op.coarse = coarse;
    op.bwRes = bwRes;
    op.level = 99;
    return op;
}

int loudest (const std::vector<float>& h)
{
    return (int) (std::max_element (h.begin() + 1, h.end()) - h.begin());
}

} // namespace

// The operator alone at A2 (220 Hz), as the engine renders it: a sine is one
// partial at its frequency, a fixed one too, wherever it lies; all1 with a
// steep skirt spreads into a row of harmonics; the odd forms leave out every
// even harmonic; the resonance forms peak on harmonic bwRes + 1. Each is
// read on the harmonics of the frequency it repeats at, which need not be
// one of 220 Hz.
TEST (OperatorSpectrum, VoicedFormsShowTheirHarmonics)
{
    struct Case
    {
        const char* name;
        int form, coarse, fine, bwRes, skirt;
        bool fixed;
        float fundamentalHz;
        int peak;                 // the loudest harmonic
        std::vector<int> present; // within 30 dB of the peak
        bool evensSilent;         // even harmonics 60 dB below the peak
        bool alone;               // nothing else within 60 dB
    };
    // 440 x 2^(15 + 57 / 128 - 16): 299.6 Hz.
    const float fixed300 = 440.0f * std::exp2 (15.0f + 57.0f / 128.0f - 16.0f);
    const std::vector<Case> cases {
        { "sine", 0, 1, 0, 0, 0, false, 220.0f, 1, {}, true, true },
        { "sine x2", 0, 2, 0, 0, 0, false, 440.0f, 1, {}, true, true },
        { "sine x0.5", 0, 0, 0, 0, 0, false, 110.0f, 1, {}, true, true },
        { "sine fixed near 300 Hz", 0, 15, 57, 0, 0, true, fixed300, 1, {}, true, true },
        { "all1 skirt 7", 1, 1, 0, 0, 7, false, 220.0f, 1, { 2, 3, 4 }, false, false },
        { "all1 fixed near 300 Hz", 1, 15, 57, 0, 7, true, fixed300, 1, { 2, 3 }, false, false },
        { "odd1", 3, 1, 0, 0, 0, false, 220.0f, 1, { 3 }, true, false },
        { "odd2 skirt 4", 4, 1, 0, 0, 4, false, 220.0f, 1, { 3, 5 }, true, false },
        { "res2 on 4", 6, 1, 0, 3, 0, false, 220.0f, 4, { 3, 5 }, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto op = voicedOp (c.form, c.coarse, c.bwRes);
        op.fine = c.fine;
        op.fixed = c.fixed;
        op.skirt = c.skirt;
        const auto partials = opspectrum::voiced (op);
        EXPECT_NEAR (partials.fundamentalHz, c.fundamentalHz, 0.01f * c.fundamentalHz);
        const auto& h = partials.db;
        ASSERT_EQ ((int) h.size(), (int) (12000.0f / partials.fundamentalHz) + 1) << "harmonics up to 12 kHz";
        EXPECT_EQ (h[0], -120.0f);
        ASSERT_EQ (loudest (h), c.peak);
        const float top = h[(size_t) c.peak];
        if (c.form == 0)
        {
            EXPECT_NEAR (top, 0.0f, 0.5f) << "a full-scale sine reads 0 dB";
        }
        for (const int k : c.present)
            EXPECT_GT (h[(size_t) k], top - 30.0f) << "harmonic " << k;
        for (size_t k = 1; k < h.size(); ++k)
        {
            if ((int) k != c.peak && (c.alone || (c.evensSilent && k % 2 == 0)))
            {
                EXPECT_LT (h[k], top - 60.0f) << "harmonic " << k;
            }
        }
    }
}

// A narrow noise band peaks at its centre: its own frequency in mode 0, the
// note (220 Hz) in mode 1.
TEST (OperatorSpectrum, UnvoicedBandsPeakAtTheirCentre)
{
    juce::dsp::FFT fft (opspectrum::noiseOrder);
    for (const int mode : { 0, 1 })
    {
        SCOPED_TRACE (mode);
        qx::fs::UnvoicedOp op;
        op.mode = mode;
        op.coarse = 17;
        op.fine = 64; // 440 x 2^1.5 = 1244.5 Hz
        op.bandwidth = 0;
        const auto db = opspectrum::unvoiced (op, fft);
        ASSERT_EQ ((int) db.size(), opspectrum::noiseBins);
        const auto top = std::max_element (db.begin(), db.end()) - db.begin();
        const double centre = mode == 1 ? 220.0 : 1244.5;
        EXPECT_NEAR ((double) top * opspectrum::noiseBinHz, centre, 20.0);
        EXPECT_LT (db[(size_t) (centre * 3.0 / opspectrum::noiseBinHz)], -30.0f) << "far from the band";
    }
}

TEST (SpectrumView, DrawsTheEditVoicesOperatorAndKeepsItUntilDirty)
{
    ViewRig rig;
    rig.loadFactoryPreset ("Formant Clav");
    qx::fs::ui::SpectrumView view (rig.p());
    view.setSize (1004, 260);
    view.op = 2; // frmt
    auto image = render (view);
    saveViewPicture (image, "spectrum-formant-clav-v3");
    EXPECT_FALSE (view.dirty);
    ASSERT_GT (view.harmonics.size(), 1u);

    // The bar of the loudest harmonic reaches higher than the weakest one's.
    const int strong = (int) (std::max_element (view.harmonics.begin() + 1, view.harmonics.end()) - view.harmonics.begin());
    const float pw = 1004 - 32, bottom = 260 - 26;
    const auto barX = [&] (int h) { return (int) (16.0f + std::log2 (view.fundamentalHz * (float) h / 50.0f) * pw / std::log2 (240.0f)); };
    int column = -1;
    for (int y = 31; y < (int) bottom; ++y)
        if (inked (image.getPixelAt (barX (strong), y), 0.3f))
        {
            column = y;
            break;
        }
    EXPECT_GE (column, 30);
    EXPECT_LT (column, 30 + (int) ((bottom - 30) * (-view.harmonics[(size_t) strong] / 72.0f)) + 3);

    // Another operator named without dirty keeps the spectrum drawn.
    const auto kept = view.harmonics;
    view.op = 0;
    render (view);
    EXPECT_EQ (view.harmonics, kept);

    view.op = 1;
    view.unvoiced = true;
    view.dirty = true;
    rig.loadFactoryPreset ("Breath Flute");
    image = render (view);
    saveViewPicture (image, "spectrum-breath-flute-n2");
    EXPECT_TRUE (view.harmonics.empty());
    ASSERT_EQ ((int) view.noise.size(), opspectrum::noiseBins);
    // The curve is drawn at the band's loudest bin, as high as its level.
    const auto loudestBin = std::max_element (view.noise.begin(), view.noise.end()) - view.noise.begin();
    const int x = (int) (16.0f + std::log2 ((float) loudestBin * (float) opspectrum::noiseBinHz / 50.0f) * pw / std::log2 (240.0f));
    int curveTop = -1;
    for (int y = 26; y < (int) bottom && curveTop < 0; ++y)
        if (inked (image.getPixelAt (x, y), 0.3f))
            curveTop = y;
    EXPECT_NEAR (curveTop, 30.0f + (bottom - 30.0f) * -view.noise[(size_t) loudestBin] / 72.0f, 3.0f);
}

// A fixed-frequency sine at about 300 Hz, no harmonic of 220 Hz: its one bar
// stands at 300 Hz, full height, and nothing at 220 Hz.
TEST (SpectrumView, AFixedFrequencyOperatorShowsAtItsFrequency)
{
    ViewRig rig;
    rig.p().editVoiceWith ([] (qx::fs::VoiceData& v) {
        auto& op = v.ops[0];
        op.form = 0;
        op.fixed = true;
        op.coarse = 15;
        op.fine = 57; // 299.6 Hz
        op.level = 99;
        return true;
    });
    qx::fs::ui::SpectrumView view (rig.p());
    view.setSize (1004, 260);
    const auto image = render (view);
    saveViewPicture (image, "spectrum-fixed-sine-300");

    const float pw = 1004 - 32, bottom = 260 - 26;
    const auto columnTop = [&] (float hz) {
        const int x = (int) std::lround (16.0f + std::log2 (hz / 50.0f) * pw / std::log2 (240.0f));
        for (int y = 30; y < (int) bottom - 1; ++y)
            if (inked (image.getPixelAt (x, y), 0.3f))
                return y;
        return (int) bottom;
    };
    EXPECT_LE (columnTop (299.6f), 31) << "the partial at 300 Hz reaches the top";
    EXPECT_GE (columnTop (220.0f), (int) bottom - 2) << "nothing at 220 Hz";
    EXPECT_GE (columnTop (600.0f), (int) bottom - 2) << "a sine has no second harmonic";
}
