#pragma once

#include "core/fs1r/FseqCodec.h"
#include "core/fs1r/SysexBulk.h"
#include "core/fs1r/VoiceBulk.h"
#include "tests/support/TempFolder.h"
#include "support/TestSequences.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// Import fixtures made by the instrument's own bulk writers: voice banks,
// sequence bulks and Standard MIDI Files that carry them.
namespace syxtest
{

using vorel::test::makeSequence;
using qx::fs::test::TempFolder;

using Bytes = std::vector<std::uint8_t>;

inline Bytes concat (const std::vector<Bytes>& parts)
{
    Bytes all;
    for (const auto& p : parts)
        all.insert (all.end(), p.begin(), p.end());
    return all;
}

// A voice that survives the bulk round trip exactly and differs from its
// neighbours in name and algorithm.
inline qx::fs::VoiceData voice (int index)
{
    qx::fs::VoiceData v;
    v.name = "Bank " + std::to_string (index);
    v.algorithm = index % 88;
    v.feedback = index % 8;
    v.ops[1].level = 40 + index;
    return v;
}

inline Bytes voiceBulk (const qx::fs::VoiceData& v, std::uint8_t addrHigh = qx::fs::syx::voiceAddress)
{
    return qx::fs::syx::wrap (addrHigh, 0, 0, qx::fs::syx::writeVoiceData (v));
}

inline std::vector<qx::fs::VoiceData> bank (int count)
{
    std::vector<qx::fs::VoiceData> voices;
    for (int i = 0; i < count; ++i)
        voices.push_back (voice (i));
    return voices;
}

// One bulk message per voice.
inline std::vector<Bytes> voiceBulks (const std::vector<qx::fs::VoiceData>& voices)
{
    std::vector<Bytes> bulks;
    for (const auto& v : voices)
        bulks.push_back (voiceBulk (v));
    return bulks;
}

inline Bytes fseqBulk (const qx::fs::FseqData& s, std::uint8_t addrHigh = qx::fs::syx::fseqAddress)
{
    return qx::fs::syx::wrap (addrHigh, 0, 0, qx::fs::syx::writeFseqData (s));
}

// What an import of the sequence gives: the bulk's frequency codes round
// the frequencies.
inline qx::fs::FseqData asImported (const qx::fs::FseqData& s)
{
    return qx::fs::syx::readFseq (qx::fs::syx::writeFseqData (s));
}

// A Standard MIDI File written by the framework with each message as one
// system-exclusive event, one tick apart, in one track.
inline Bytes midiFileOf (const std::vector<Bytes>& messages)
{
    juce::MidiMessageSequence track;
    double tick = 0;
    for (const auto& m : messages)
        track.addEvent (juce::MidiMessage (m.data(), (int) m.size(), tick++));
    juce::MidiFile file;
    file.setTicksPerQuarterNote (96);
    file.addTrack (track);
    juce::MemoryOutputStream out;
    EXPECT_TRUE (file.writeTo (out));
    const auto* data = static_cast<const std::uint8_t*> (out.getData());
    return { data, data + out.getDataSize() };
}

// A one-track Standard MIDI File around raw track bytes, for events the
// framework's writer would not produce.
inline Bytes midiFileWithTrack (const Bytes& trackBytes)
{
    const auto n = trackBytes.size();
    Bytes file { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
                 'M', 'T', 'r', 'k',
                 (std::uint8_t) (n >> 24), (std::uint8_t) (n >> 16), (std::uint8_t) (n >> 8), (std::uint8_t) n };
    file.insert (file.end(), trackBytes.begin(), trackBytes.end());
    return file;
}

// The variable-length quantity of a MIDI file.
inline Bytes varLength (size_t value)
{
    Bytes out { (std::uint8_t) (value & 0x7F) };
    while ((value >>= 7) > 0)
        out.insert (out.begin(), (std::uint8_t) (0x80 | (value & 0x7F)));
    return out;
}

} // namespace syxtest
