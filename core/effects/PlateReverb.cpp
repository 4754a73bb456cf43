/*
 * Circulates the mono sum of the input through two tank halves that feed each other, and adds
 * signed taps of their lines back to the left and right buffers. prepare scales the tables and
 * sizes the lines, so it must run first; until then process returns and leaves its buffers
 * unchanged. The lines, filter memories, tank outputs and LFO phase carry over between calls, so
 * the sound continues seamlessly from one block to the next.
 */
#include "core/effects/PlateReverb.h"

#include <algorithm>
#include <cmath>

namespace qx
{

namespace
{
    // Dattorro's figures at 29761 Hz: diffusers 1 to 4, then the tank lines
    // in the order of PlateReverb::tank.
    constexpr int dattorroLength[12] { 142, 107, 379, 277, 672, 4453, 1800, 3720, 908, 4217, 2656, 3163 };

    // Output taps: left then right, each with the tank line it reads.
    enum TankLine { modA, delA1, apA, delA2, modB, delB1, apB, delB2 };
    // Entry t of tapLength, tapLine and tapSign together describes one tap, so the three tables
    // must be reordered together.
    constexpr int tapLength[14] { 266, 2974, 1913, 1996, 1990, 187, 1066,
                                  353, 3627, 1228, 2673, 2111, 335, 121 };
    constexpr int tapLine[14] { delA1, delA1, apA, delA2, delB1, apB, delB2,
                                delB1, delB1, apB, delB2, delA1, apA, delA2 };
    constexpr float tapSign[14] { 1, 1, -1, 1, -1, -1, -1,
                                  1, 1, -1, 1, -1, -1, -1 };

    constexpr float diffusion[4] { 0.75f, 0.75f, 0.625f, 0.625f };
    constexpr float decayDiffusion2 = 0.5f;
    constexpr float modDiffusion = 0.7f;
    constexpr float outputGain = 0.42f;

    int scaled (double length, double k)
    {
        // At 48000 Hz a length of 142 becomes 229. The lower bound keeps a short line from
        // rounding to zero at low rates.
        return std::max ((int) std::lround (length * k), 1);
    }

    // Reads before writing, so the line delays by exactly its length.
    inline float allpass (qx::fs::DelayLine& line, int length, float g, float x) noexcept
    {
        const float r = line.at (length);
        const float v = x + g * r;
        line.write (v);
        return r - g * v;
    }

    // The coefficient has the opposite sign to the one in allpass, and the delay is fractional so
    // that the LFO can move it smoothly.
    inline float modulatedAllpass (qx::fs::DelayLine& line, float delay, float x) noexcept
    {
        const float r = line.read (delay);
        const float v = x - modDiffusion * r;
        line.write (v);
        return r + modDiffusion * v;
    }

    inline float delay (qx::fs::DelayLine& line, int length, float x) noexcept
    {
        line.write (x);
        return line.at (length);
    }
} // namespace

void PlateReverb::prepare (float fs)
{
    sampleRate = fs;
    const double k = (double) fs / 29761.0;

    for (int i = 0; i < 12; ++i)
        lengths[i] = scaled (dattorroLength[i], k);
    for (int i = 0; i < 14; ++i)
        taps[i] = scaled (tapLength[i], k);
    // Extra room for the moving read: at 48000 Hz modA is 1084 samples long and is read 1058 to
    // 1110 samples back, within its 1144.
    const int modSpan = scaled (32.0, k);
    excursion = (float) scaled (16.0, k);

    for (int i = 0; i < 4; ++i)
        diffuser[i].resize (lengths[i] + 6);
    predelay.resize ((int) (0.1 * fs) + 4);
    predelayTap = (int) (0.012 * fs);

    for (int i = 0; i < 8; ++i)
    {
        const int length = lengths[4 + i];
        int samples = length + 6;
        if (i == modA || i == modB)
            samples = length + modSpan + 8;
        else if (i == apA) // its output taps reach beyond its length
            samples = scaled (2000.0, k) + 6;
        tank[i].resize (samples);
    }

    lfoInc = 1.0f / fs;
    restart();
}

void PlateReverb::reset() noexcept
{
    for (auto& l : diffuser)
        l.clear();
    predelay.clear();
    for (auto& l : tank)
        l.clear();
    tankOutA = tankOutB = 0.0f;
    dampA = dampB = 0.0f;
    bandState = 0.0f;
}

void PlateReverb::restart() noexcept
{
    reset();
    for (auto& l : diffuser)
        l.pos = 0;
    predelay.pos = 0;
    for (auto& l : tank)
        l.pos = 0;
    lfoPhase = 0.0f;
}

void PlateReverb::process (float* left, float* right, int n, float decay, float damping) noexcept
{
    if (n <= 0 || predelay.buf.empty())
        return;

    // w lies between 0.45 and 0.95 and is applied twice in each half, so one trip round both
    // halves scales the sound by w to the fourth power, at most about 0.81, and the tail dies
    // away.
    const float w = std::clamp (decay, 0.0f, 1.0f) * 0.5f + 0.45f;
    // The share of each new sample that the damping filters take in: 0.95 at damping 0, down to
    // 0.2 at damping 1.
    const float lowpass = 1.0f - (std::clamp (damping, 0.0f, 1.0f) * 0.75f + 0.05f);
    const float lenModA = (float) lengths[4 + modA];
    const float lenModB = (float) lengths[4 + modB];
    constexpr float twoPi = 6.28318530717958f;

    for (int s = 0; s < n; ++s)
    {
        const float pd = delay (predelay, predelayTap, (left[s] + right[s]) * 0.5f);
        bandState += (pd - bandState) * 0.9995f;

        float u = bandState;
        for (int i = 0; i < 4; ++i)
            u = allpass (diffuser[i], lengths[i], diffusion[i], u);

        lfoPhase += lfoInc;
        if (lfoPhase >= 1.0f)
            lfoPhase -= 1.0f;
        const float e = std::sin (twoPi * lfoPhase) * excursion;

        float a = modulatedAllpass (tank[modA], lenModA + e, u + w * tankOutB);
        a = delay (tank[delA1], lengths[4 + delA1], a);
        dampA += (a - dampA) * lowpass;
        a = allpass (tank[apA], lengths[4 + apA], decayDiffusion2, dampA * w);
        tankOutA = delay (tank[delA2], lengths[4 + delA2], a);

        // Half B takes the output half A has just produced, while half A used B's output from the
        // previous sample, so the order of the halves matters. The LFO moves the two lines in
        // opposite directions.
        float b = modulatedAllpass (tank[modB], lenModB - e, u + w * tankOutA);
        b = delay (tank[delB1], lengths[4 + delB1], b);
        dampB += (b - dampB) * lowpass;
        b = allpass (tank[apB], lengths[4 + apB], decayDiffusion2, dampB * w);
        tankOutB = delay (tank[delB2], lengths[4 + delB2], b);

        float yL = 0.0f, yR = 0.0f;
        for (int t = 0; t < 7; ++t)
            yL += tapSign[t] * tank[tapLine[t]].at (taps[t]);
        for (int t = 7; t < 14; ++t)
            yR += tapSign[t] * tank[tapLine[t]].at (taps[t]);

        left[s] += outputGain * yL;
        right[s] += outputGain * yR;
    }
}

} // namespace qx
