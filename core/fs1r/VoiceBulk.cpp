/*
 * Converts a voice to and from the 608-byte bulk payload through one set of templated mapping
 * functions. Each mapping call pairs a byte position with a voice field and a Place, the rule for
 * limiting, offsetting and shifting the value. Given a Writer, the map packs the fields into a
 * zeroed buffer; given a Reader, it unpacks the same positions into a voice. The name is converted
 * apart from the map, and reading ends with a correction that depends on two fields at once.
 */
#include "core/fs1r/VoiceBulk.h"

#include "core/fs1r/SysexBulk.h"

#include <algorithm>

namespace qx::fs::syx
{

namespace
{
    // How one field sits in its byte. Writing limits the value to lo..hi when
    // `limited` (else masks it to the width), adds the offset and places the
    // bits; reading takes the bits back, removes the offset and applies the
    // few read-side bounds the format defines.
    enum class Bound { none, mod6, max87 };

    // `limited`, `lo` and `hi` serve writing alone and `bound` reading alone, while shift, width
    // and offset serve both. A level byte of 120 therefore reads as 120, though writing would have
    // limited it to 99.
    struct Place
    {
        int shift = 0;
        int width = 7;
        bool limited = false;
        int lo = 0, hi = 0, offset = 0;
        Bound bound = Bound::none;
    };

    // v lo..hi in a whole byte, read back as the byte.
    constexpr Place inRange (int lo, int hi, Bound b = Bound::none) { return { 0, 7, true, lo, hi, 0, b }; }
    // v + k limited to -k..hi, read back as byte - k.
    constexpr Place offsetBy (int k, int hi) { return { 0, 7, true, -k, hi, k, Bound::none }; }
    // A bit field masked to its width both ways.
    constexpr Place bits (int shift, int width) { return { shift, width, false, 0, 0, 0, Bound::none }; }
    // A limited (and possibly offset) value stored in a bit field.
    constexpr Place bitsIn (int shift, int width, int lo, int hi, int offset = 0)
    {
        // The limit applies before the offset, so hi + offset must still fit the width: 7 + 7 = 14
        // fits four bits.
        return { shift, width, true, lo, hi, offset, Bound::none };
    }

    constexpr Place level = inRange (0, 99);
    constexpr Place egLevel = offsetBy (50, 50);  // -50..50
    constexpr Place sens = offsetBy (7, 7);       // -7..7
    constexpr Place knobDepth = offsetBy (64, 63); // -64..63
    constexpr Place upTo7 = bitsIn (0, 3, 0, 7);
    constexpr Place lowSens = bitsIn (0, 4, -7, 7, 7); // -7..7 in bits 0-3

    // Packs by OR, so fields sharing a byte can come in any order. This needs a buffer that starts
    // as zeros and a single write per field, since bits once set are not cleared.
    struct Writer
    {
        std::vector<std::uint8_t>& p;

        void field (int at, int v, Place pl)
        {
            const int mask = (1 << pl.width) - 1;
            // Without a limit the value wraps instead of stopping: 9 in a three-bit field is
            // stored as 1. With one, a bwBias of -2 for bits 3 to 6 becomes 5, shifts to 40, and
            // joins a form of 3 as 43.
            const int x = pl.limited ? std::clamp (v, pl.lo, pl.hi) + pl.offset : v;
            p[(size_t) at] |= (std::uint8_t) ((x & mask) << pl.shift);
        }

        void flag (int at, int bit, bool on) { p[(size_t) at] |= (std::uint8_t) ((on ? 1 : 0) << bit); }
    };

    // Offers the same two calls as Writer, which is what lets the map take either. The targets
    // here are non-const references, so the voice passed along must be mutable.
    struct Reader
    {
        const std::vector<std::uint8_t>& p;

        int byte (int at) const { return p[(size_t) at] & 0x7F; }

        void field (int at, int& v, Place pl) const
        {
            const int mask = (1 << pl.width) - 1;
            // Undoes the packing: 43 >> 3 is 5, less 7 gives -2. The bounds then act on the
            // finished value, so a wave byte of 7 reads as 1 and an algorithm byte of 100 as 87.
            v = ((byte (at) >> pl.shift) & mask) - pl.offset;
            if (pl.bound == Bound::mod6)
                v %= 6;
            else if (pl.bound == Bound::max87)
                v = std::min (v, 87);
        }

        void flag (int at, int bit, bool& on) const { on = ((byte (at) >> bit) & 1) != 0; }
    };

    // These must add up to voicePayloadBytes: 112 + 8 * 62 = 608. Within an operator block the
    // voiced part takes 35 bytes and the unvoiced part the other 27.
    constexpr int commonBytes = 112;
    constexpr int opBlockBytes = 62;
    constexpr int unvoicedStart = 35;

    // Takes ten bytes from `at`. Both operator kinds use it, so a moved byte here moves in the
    // voiced and the unvoiced layout alike.
    template <typename Io, typename Eg>
    void mapAmpEg (Io& io, int at, Eg& eg)
    {
        for (int i = 0; i < 4; ++i)
            io.field (at + i, eg.level[(size_t) i], level);
        for (int i = 0; i < 4; ++i)
            io.field (at + 4 + i, eg.time[(size_t) i], level);
        io.field (at + 8, eg.hold, level);
        io.field (at + 9, eg.timeScale, upTo7);
    }

    // Takes four bytes; the levels are signed and stored plus 50, so level 0 is byte 50, while the
    // times are stored as they are.
    template <typename Io, typename Feg>
    void mapFreqEg (Io& io, int at, Feg& feg)
    {
        io.field (at, feg.initialLevel, egLevel);
        io.field (at + 1, feg.attackLevel, egLevel);
        io.field (at + 2, feg.attackTime, level);
        io.field (at + 3, feg.decayTime, level);
    }

    // One assignment is split over two separate bytes: three fields share bits 0 to 5 at `at`, and
    // the signed depth is stored plus 64 at `depthAt`, so no depth is byte 64.
    template <typename Io, typename Slot>
    void mapKnob (Io& io, int at, int depthAt, Slot& k)
    {
        io.field (at, k.op, bits (0, 3));
        io.field (at, k.vn, bits (3, 1));
        io.field (at, k.dest, bits (4, 2));
        io.field (depthAt, k.depth, knobDepth);
    }

    // The last three bytes of both operator kinds: velocity and LFO
    // sensitivities, then the EG bias.
    template <typename Io, typename Op>
    void mapSensitivities (Io& io, int at, Op& op)
    {
        io.field (at, op.freqVel, lowSens);
        io.field (at, op.freqMod, bits (4, 3));
        io.field (at + 1, op.ampVel, lowSens);
        io.field (at + 1, op.ampMod, bits (4, 3));
        io.field (at + 2, op.egBias, sens);
    }

    // Positions count from the start of the operator block. Bytes b + 28 to b + 30 have no field:
    // they are written as 0 and ignored on reading.
    template <typename Io, typename Op>
    void mapVoiced (Io& io, int b, Op& op)
    {
        // -24..24 is stored as 0..48, which fits six bits and leaves bit 6 free for the key sync
        // flag.
        io.field (b + 0, op.transpose, bitsIn (0, 6, -24, 24, 24));
        io.flag (b + 0, 6, op.keySync);
        io.field (b + 1, op.coarse, bitsIn (0, 5, 0, 31));
        io.field (b + 2, op.fine, inRange (0, 127)); // ratio-mode bound applied by readVoice
        io.field (b + 3, op.noteScale, level);
        io.field (b + 4, op.form, bits (0, 3));
        io.field (b + 4, op.bwBias, bitsIn (3, 4, -7, 7, 7));
        io.field (b + 5, op.fseqTrack, bits (0, 3));
        io.field (b + 5, op.skirt, bits (3, 3));
        io.flag (b + 5, 6, op.fixed);
        io.field (b + 6, op.bwRes, level);
        io.field (b + 7, op.detune, offsetBy (15, 15));
        mapFreqEg (io, b + 8, op.feg);
        mapAmpEg (io, b + 12, op.eg);
        io.field (b + 22, op.level, level);
        io.field (b + 23, op.breakPoint, level);
        io.field (b + 24, op.leftDepth, level);
        io.field (b + 25, op.rightDepth, level);
        io.field (b + 26, op.leftCurve, bits (0, 2));
        io.field (b + 27, op.rightCurve, bits (0, 2));
        io.field (b + 31, op.pitchMod, bits (0, 3));
        io.field (b + 31, op.freqBias, bitsIn (3, 4, -7, 7, 7));
        mapSensitivities (io, b + 32, op);
    }

    template <typename Io, typename Op>
    void mapUnvoiced (Io& io, int b, Op& op)
    {
        io.field (b + 0, op.transpose, offsetBy (24, 24));
        // Coarse and mode share this byte: coarse 21 with mode 1 is stored as 21 + 32 = 53.
        io.field (b + 1, op.coarse, bitsIn (0, 5, 0, 21));
        io.field (b + 1, op.mode, bits (5, 2));
        io.field (b + 2, op.fine, inRange (0, 127));
        io.field (b + 3, op.noteScale, level);
        io.field (b + 4, op.bandwidth, level);
        io.field (b + 5, op.bwBias, sens);
        io.field (b + 6, op.skirt, bits (0, 3));
        io.field (b + 6, op.resonance, bits (3, 3));
        mapFreqEg (io, b + 7, op.feg);
        io.field (b + 11, op.level, level);
        io.field (b + 12, op.levelKeyScale, sens);
        mapAmpEg (io, b + 13, op.eg);
        io.field (b + 23, op.freqBias, lowSens);
        mapSensitivities (io, b + 24, op);
    }

    // Everything but the name, in payload order. One table for both
    // directions, so the writer and the reader cannot drift apart.
    template <typename Io, typename Voice>
    void mapVoice (Io& io, Voice& v)
    {
        // Positions the map skips, such as 15 and 20, are written as 0 and not kept when a payload
        // is read.
        io.field (14, v.category, inRange (0, 22));
        io.field (16, v.lfo1Wave, inRange (0, 5, Bound::mod6));
        io.field (17, v.lfo1Speed, level);
        io.field (18, v.lfo1Delay, level);
        io.flag (19, 0, v.lfo1KeySync);
        io.field (21, v.lfo1Pmd, level);
        io.field (22, v.lfo1Amd, level);
        io.field (23, v.lfo1Fmd, level);
        io.field (24, v.lfo2Wave, inRange (0, 5, Bound::mod6));
        io.field (25, v.lfo2Speed, inRange (0, 127));
        io.field (28, v.lfo2Phase, bitsIn (0, 2, 0, 3));
        io.flag (29, 0, v.lfo2KeySync);
        io.field (30, v.noteShift, offsetBy (24, 24));
        io.field (31, v.pegLevel[0], egLevel);
        io.field (32, v.pegLevel[1], egLevel);
        io.field (33, v.pegLevel[2], egLevel);
        // The array order is not the payload order: index 4 sits here and index 3 at byte 62.
        // Numbering them in sequence would exchange two levels.
        io.field (34, v.pegLevel[4], egLevel);
        for (int i = 0; i < 4; ++i)
            io.field (35 + i, v.pegTime[(size_t) i], level);
        io.field (39, v.pegVel, upTo7);

        // A payload byte has seven usable bits, so eight switches need two bytes: index 7 goes in
        // bit 0 of the first, indexes 0 to 6 in the second.
        io.flag (40, 0, v.ops[7].fseq);
        io.flag (42, 0, v.nops[7].fseq);
        for (int k = 0; k < 7; ++k)
        {
            io.flag (41, k, v.ops[(size_t) k].fseq);
            io.flag (43, k, v.nops[(size_t) k].fseq);
        }

        io.field (44, v.algorithm, { 0, 7, true, 0, 87, 0, Bound::max87 });
        for (int k = 0; k < 8; ++k)
            io.field (45 + k, v.carrierAtt[(size_t) k], bitsIn (0, 4, 0, 15));
        io.field (59, v.pegRange, bitsIn (0, 2, 0, 3));
        io.field (60, v.pegTimeScale, upTo7);
        io.field (61, v.feedback, upTo7);
        io.field (62, v.pegLevel[3], egLevel);

        for (int s = 0; s < 5; ++s)
        {
            // Five assignment bytes come first, then their five depths: 64 to 68 with 69 to 73,
            // and 74 to 78 with 79 to 83.
            mapKnob (io, 64 + s, 69 + s, v.formantKnob[(size_t) s]);
            mapKnob (io, 74 + s, 79 + s, v.fmKnob[(size_t) s]);
        }

        io.field (84, v.filterType, inRange (0, 5, Bound::mod6));
        io.field (85, v.resonance, offsetBy (16, 100));
        io.field (86, v.resVel, sens);
        io.field (87, v.cutoff, inRange (0, 127));
        io.field (88, v.fegDepthVel, sens);
        io.field (89, v.lfo1FilterDepth, level);
        io.field (90, v.lfo2FilterDepth, level);
        io.field (91, v.keyScaleDepth, knobDepth);
        io.field (92, v.keyScaleBreak, inRange (0, 127));
        io.field (93, v.inputGain, offsetBy (12, 12));
        io.field (100, v.fegDepth, knobDepth);
        // Index 3 comes before 0, 1 and 2 in the payload.
        io.field (101, v.fegLevel[3], egLevel);
        io.field (102, v.fegLevel[0], egLevel);
        io.field (103, v.fegLevel[1], egLevel);
        io.field (104, v.fegLevel[2], egLevel);
        for (int i = 0; i < 4; ++i)
            io.field (105 + i, v.fegTime[(size_t) i], level);
        io.field (110, v.fegTimeScale, bits (0, 3));
        io.field (110, v.fegAttackVel, bits (3, 3));

        for (int k = 0; k < 8; ++k)
        {
            const int block = commonBytes + opBlockBytes * k;
            mapVoiced (io, block, v.ops[(size_t) k]);
            mapUnvoiced (io, block + unvoicedStart, v.nops[(size_t) k]);
        }
    }

    constexpr int nameBytes = 10;
} // namespace

std::vector<std::uint8_t> writeVoiceData (const VoiceData& voice)
{
    // The zero fill is required by Writer's OR, and it also supplies the bytes that no field
    // covers.
    std::vector<std::uint8_t> p ((size_t) voicePayloadBytes, 0);
    writeName (voice.name, p.data(), nameBytes);

    Writer w { p };
    mapVoice (w, voice);
    return p;
}

VoiceData readVoice (const std::vector<std::uint8_t>& payload)
{
    VoiceData v;
    // This check covers every read below, as Reader does not test its index. The highest byte the
    // map reaches is 112 + 62 * 7 + 35 + 26 = 607.
    if (payload.size() < (size_t) voicePayloadBytes)
        return v;

    v.name = readName (payload.data(), nameBytes);

    const Reader r { payload };
    mapVoice (r, v);

    // In ratio mode the fine step is a percentage of the ratio, which stops
    // at 99.
    for (auto& op : v.ops)
        if (! op.fixed)
            op.fine = std::min (op.fine, 99);
    return v;
}

} // namespace qx::fs::syx
