#pragma once

#include "core/model/VoiceData.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <vector>

// Reading FS1R voice and Formant Sequence bulks out of a ".syx" dump or a
// Standard MIDI File that carries the dump as system-exclusive events. Pure
// code on its own data: it finds and decodes what a file holds; installing the
// result in the instrument is the processor's part.

namespace qx::fs::syx
{

// Asked now and then by the long steps of an import; once it says true the
// step ends early with part of its result, which is not to be used (the
// worker's owner is going and waits for it).
using StopCheck = std::function<bool()>;

// One FS1R bulk-dump message: the address bytes and the payload between the
// address and the checksum.
struct Bulk
{
    std::uint8_t addrHigh = 0;
    std::uint8_t addrMid = 0;
    std::uint8_t addrLow = 0;
    std::vector<std::uint8_t> data;

    bool operator== (const Bulk&) const = default;
};

// The FS1R bulks of a byte stream in stream order. Anything else, damaged
// messages (a byte of 0x80 or more inside) and an unterminated tail are
// skipped. Byte count and checksum are not checked.
std::vector<Bulk> parseBulks (const std::vector<std::uint8_t>& stream, const StopCheck& stop = {});

// The system-exclusive events of a Standard MIDI File, tracks in file order
// and events in track order, each as one F0 ... F7 message. Empty when the
// file does not parse.
std::vector<std::uint8_t> sysexOfMidiFile (const void* data, size_t size, const StopCheck& stop = {});

// The file's bytes as they are, or for a Standard MIDI File (recognised by
// its "MThd" header whatever its name) its system-exclusive events.
std::vector<std::uint8_t> sysexStream (const juce::MemoryBlock& fileBytes, const StopCheck& stop = {});

// What an import installs: the sequences in stream order (each becomes the
// current one in turn) and the voices of the new bank.
struct ImportScan
{
    std::vector<FseqData> sequences;
    std::vector<VoiceData> voices;
    juce::String message; // the one-line status text of the outcome
};

// Decodes the voice and sequence bulks; other addresses and payloads too
// short for their kind are ignored. A sequence without a name takes the
// first eight characters of fallbackName.
ImportScan classifyBulks (const std::vector<Bulk>& bulks, const juce::String& fallbackName, const StopCheck& stop = {});

// "Imported 32 voices and 1 Fseq", or the not-found text naming the file.
juce::String importSummary (size_t voices, size_t sequences, const juce::String& fileName);

// The largest file an import reads. A bank of 32 voices is under 70 kB and a
// Standard MIDI File that carries one rarely passes a few MB; anything larger
// is not a dump, and reading it would only take time and memory.
inline constexpr juce::int64 maxImportBytes = 8 * 1024 * 1024;

// The refusal of a file over maxImportBytes, naming it; empty for a file
// within the limit (or one that does not exist, which the read reports).
juce::String sizeRefusal (const juce::File& file);

// The whole scan of a file: reading, splitting, decoding and the status text.
// An unreadable file, or anything but a regular file (a FIFO, a device),
// gives "Could not read <name>: <reason>" (the reasons of readRegularFile:
// "not a regular file (a FIFO)", "the file is gone"...), one over the size limit
// its refusal, and nothing to install. Touches nothing but the file, so it
// may run on any thread. stop is asked between the slices of the read and
// between the messages and bulks of the file (a dump of 13,000 voices takes
// a few hundred milliseconds to decode); a scan it stopped is incomplete.
ImportScan scanSyxFile (const juce::File& file, const StopCheck& stop = {});

} // namespace qx::fs::syx
