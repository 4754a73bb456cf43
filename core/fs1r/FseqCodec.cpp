/*
 * Translates a sequence between FseqData and its bulk payload, and between that payload and a text
 * form. Reader and writer share the same frame offsets, where the high bytes of eight frequencies
 * precede their low bytes. The text functions add a name and Base64 around them; on reading, the
 * payload is checked before readFseq sees it, and a name in the text then replaces the one in the
 * header.
 */
#include "core/fs1r/FseqCodec.h"

#include "core/fs1r/Base64.h"
#include "core/fs1r/SysexBulk.h"

#include <algorithm>
#include <cmath>

namespace qx::fs::syx
{

namespace
{
    // 1024 code steps per octave; code 26861 is 440 Hz. The code travels as
    // hi x 256 + lo x 2, so its lowest bit is always lost.
    constexpr int code440 = 26861;
    // The largest code two 7-bit bytes can carry: 127 * 256 + 127 * 2.
    constexpr int maxCode = 32766;

    float frequencyFromBytes (std::uint8_t hi, std::uint8_t lo)
    {
        // For example, bytes 104 and 118 give 26860, one step below code440, or about 439.7 Hz.
        const int code = (hi & 0x7F) * 256 + (lo & 0x7F) * 2;
        return 440.0f * std::exp2 ((float) (code - code440) * (1.0f / 1024.0f));
    }

    void frequencyToBytes (float hz, std::uint8_t& hi, std::uint8_t& lo)
    {
        // The floor keeps zero and negative values away from log2.
        const float f = hz > 1.0f ? hz : 1.0f; // also catches NaN
        const float x = std::clamp (std::log2 (f / 440.0f) * 1024.0f + (float) code440, 0.0f, (float) maxCode);
        const auto code = (int) std::lround (x);
        // The clamp to maxCode keeps both bytes at 127 or less. 440 Hz, code 26861, becomes 104
        // and 237 / 2 = 118.
        hi = (std::uint8_t) (code >> 8);
        lo = (std::uint8_t) ((code & 0xFF) >> 1);
    }

    // Stores the low 14 bits of v, high part first: 300 becomes 2 and 44. The reader joins them as
    // 2 * 128 + 44.
    void putSplit (std::vector<std::uint8_t>& p, size_t at, int v)
    {
        p[at] = (std::uint8_t) ((v >> 7) & 0x7F);
        p[at + 1] = (std::uint8_t) (v & 0x7F);
    }

    constexpr int nameBytes = 8;

    // Per-frame byte offsets of the four frequency groups and two level groups.
    constexpr size_t vHi = 2, vLo = 10, vLev = 18, nHi = 26, nLo = 34, nLev = 42;
} // namespace

FseqData readFseq (const std::vector<std::uint8_t>& payload)
{
    FseqData seq;
    // Past this check at least one whole frame is present, so the unsigned subtraction below
    // cannot wrap and cap is at least 1.
    if (payload.size() < (size_t) fseqMinPayloadBytes)
        return seq;

    const auto at = [&payload] (size_t i) { return (int) (payload[i] & 0x7F); };

    seq.name = readName (payload.data(), nameBytes);

    seq.loopStart = at (16) * 128 + at (17);
    seq.loopEnd = at (18) * 128 + at (19);
    seq.loopRound = at (20) & 1;
    seq.noteAssign = at (24);

    const int formatFrames = 128 * ((at (27) & 3) + 1);
    // The division drops a trailing partial frame, so the loop reads only bytes that exist.
    const int cap = std::min (formatFrames, (int) ((payload.size() - fseqHeaderBytes) / fseqFrameBytes));
    const int end = at (30) * 128 + at (31);
    // The header stores the last frame's index, not a count: 99 in a 128-frame payload gives 100
    // frames. An index below 2, or one at or beyond cap, selects all cap frames.
    const int count = (end >= 2 && end < cap) ? end + 1 : cap;

    seq.frames.resize ((size_t) count);
    for (int i = 0; i < count; ++i)
    {
        const auto* b = payload.data() + fseqHeaderBytes + (size_t) i * fseqFrameBytes;
        auto& f = seq.frames[(size_t) i];
        f.pitch = frequencyFromBytes (b[0], b[1]);
        for (size_t t = 0; t < 8; ++t)
        {
            f.vFreq[t] = frequencyFromBytes (b[vHi + t], b[vLo + t]);
            f.vLevel[t] = (std::uint8_t) (b[vLev + t] & 0x7F);
            f.nFreq[t] = frequencyFromBytes (b[nHi + t], b[nLo + t]);
            f.nLevel[t] = (std::uint8_t) (b[nLev + t] & 0x7F);
        }
    }

    // Has to wait until count is known; count is at least 1, so the range is valid.
    seq.loopStart = std::clamp (seq.loopStart, 0, count - 1);
    seq.loopEnd = std::clamp (seq.loopEnd, 0, count - 1);
    return seq;
}

std::vector<std::uint8_t> writeFseqData (const FseqData& seq)
{
    const int count = std::min ((int) seq.frames.size(), FseqData::maxFrames);
    // Subtracting one keeps full blocks in their own format: 128 frames give format 0, 129 give
    // format 1 and thus 256 frames.
    const int format = std::min (std::max (count - 1, 0) / 128, 3);
    const int n = 128 * (format + 1);

    std::vector<std::uint8_t> p ((size_t) (fseqHeaderBytes + fseqFrameBytes * n), 0);

    writeName (seq.name, p.data(), nameBytes);

    putSplit (p, 16, seq.loopStart);
    putSplit (p, 18, seq.loopEnd);
    p[20] = (std::uint8_t) (seq.loopRound & 1);
    p[21] = 64;
    p[24] = (std::uint8_t) std::clamp (seq.noteAssign, 0, 127);
    p[25] = 63;
    p[27] = (std::uint8_t) format;
    // Tells readFseq where the real frames end, as a last index: 100 frames store 99, none store
    // 0.
    putSplit (p, 30, std::max (1, std::min (n, count)) - 1);

    // Written without a frame only by a caller that broke the precondition:
    // a silent default frame keeps the output well formed.
    const FseqFrame silent;
    for (int i = 0; i < n; ++i)
    {
        const auto& f = count > 0 ? seq.frames[(size_t) std::min (i, count - 1)] : silent;
        const bool real = i < count;
        auto* b = p.data() + fseqHeaderBytes + (size_t) i * fseqFrameBytes;
        frequencyToBytes (f.pitch, b[0], b[1]);
        for (size_t t = 0; t < 8; ++t)
        {
            frequencyToBytes (f.vFreq[t], b[vHi + t], b[vLo + t]);
            frequencyToBytes (f.nFreq[t], b[nHi + t], b[nLo + t]);
            b[vLev + t] = real ? (std::uint8_t) (f.vLevel[t] & 0x7F) : 0;
            b[nLev + t] = real ? (std::uint8_t) (f.nLevel[t] & 0x7F) : 0;
        }
    }
    return p;
}

} // namespace qx::fs::syx

namespace qx::fs
{

juce::String fseqToBase64 (const FseqData& seq)
{
    // fseqFromBase64 splits at the first bar, so one inside the name would cut the name short and
    // spoil the Base64.
    const auto name = juce::String::fromUTF8 (seq.name.data(), (int) seq.name.size()).replaceCharacter ('|', ' ');
    return name + "|" + juce::String (toBase64 (syx::writeFseqData (seq)));
}

FseqData fseqFromBase64 (const juce::String& text)
{
    const int bar = text.indexOfChar ('|');
    auto encoded = bar >= 0 ? text.substring (bar + 1) : juce::String();
    // Bare Base64 has no bar. Text that ends in its only bar also arrives here whole, and the
    // decoder then rejects it because of the bar.
    if (encoded.isEmpty())
        encoded = text;

    const auto utf8 = encoded.toStdString();
    const auto payload = fromBase64 (utf8);
    if (! payload || payload->size() < (size_t) syx::fseqMinPayloadBytes)
        return {};

    auto seq = syx::readFseq (*payload);
    // The header field holds just eight printable ASCII characters, so the text's name is the
    // fuller one.
    if (bar >= 0)
        seq.name = text.substring (0, bar).toStdString();
    return seq;
}

} // namespace qx::fs
