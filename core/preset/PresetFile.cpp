#include "core/preset/PresetFile.h"

#include "core/model/JsonParse.h"
#include "core/model/NameText.h"
#include "core/model/RegularFileRead.h"
#include "core/model/WriteFailure.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace qx::fs
{
namespace
{

constexpr int maxSuffix = 999;
constexpr int suffixRoom = 6; // " (999)"
// The write goes through a hidden temporary file beside the target, named
// "." + the stem + "_temp" + up to 8 hex digits + ".json" (and a digit or
// two should that name be taken): it must fit too.
constexpr int temporaryRoom = 16;

// The framework's legal-file-name characters, without its cut at 128
// characters, which counts characters where file systems count bytes.
juce::String fileStem (const juce::String& name)
{
    const auto legal = cleanName (name).removeCharacters ("\"#@,;:<>*^|?\\/").trimCharactersAtStart (". ");
    const int room = maxFileNameBytes - suffixRoom - temporaryRoom - (int) std::strlen (".json");
    juce::String stem;
    int bytes = 0;
    for (auto p = legal.getCharPointer(); ! p.isEmpty(); ++p)
    {
        bytes += (int) juce::CharPointer_UTF8::getBytesRequiredFor (*p);
        if (bytes > room)
            break;
        stem += juce::String::charToString (*p);
    }
    return stem.trimEnd();
}

// The Save action writes "name" first, so the first kilobyte of a file
// holds it (a name of 150 characters outside ASCII, each escaped as \uXXXX,
// still fits); a listing of thousands of presets reads and checks no more
// of each. A longer name is found by reading the whole file.
constexpr size_t headBytes = 1024;

const char* const notAnObject = "not a preset object";

// The length of the longest prefix of a UTF-8 text that ends on a whole
// character: a head cut inside one would otherwise not read as UTF-8.
size_t wholeCharacters (const char* data, size_t size)
{
    for (size_t back = 1; back <= std::min<size_t> (4, size); ++back)
    {
        const auto byte = (unsigned char) data[size - back];
        if ((byte & 0xc0) == 0x80)
            continue; // inside a character: look further back for its start
        const size_t length = byte < 0x80 ? 1 : byte >= 0xf0 ? 4 : byte >= 0xe0 ? 3 : byte >= 0xc0 ? 2 : 1;
        return length > back ? size - back : size;
    }
    return size;
}

bool startsWithUtf16Mark (const char* data, size_t size)
{
    return size >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (data)
                         || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (data));
}

// Why a whole file gives no text to read: the text stops at its first zero
// byte, so a file of zeros (a damaged disk, a copy that never finished) is
// no more empty than one of blanks.
juce::String nothingToReadIn (const char* data, size_t size)
{
    if (size == 0)
        return "the file is empty";
    if (std::all_of (data, data + size, [] (char c) { return c == 0; }))
        return "the file holds only zero bytes";
    if (std::memchr (data, 0, size) != nullptr)
        return "not text: it holds zero bytes";
    return "the file holds only blank space";
}

// What the first `size` bytes of a preset file say about its name: found,
// absent (the bytes are the whole file), or not known yet (more is needed).
// The text is decoded as the whole file is when it is loaded.
struct HeadScan
{
    juce::var name;
    bool found = false;
    bool needsMore = false;
    juce::String problem;
};

HeadScan scanHead (const char* data, size_t size, bool whole)
{
    HeadScan scan;
    if (! whole && ! startsWithUtf16Mark (data, size))
        size = wholeCharacters (data, size);
    const auto text = juce::String::createStringFromData (data, (int) size);
    auto start = text.getCharPointer();
    while (start.isWhitespace())
        ++start;
    if (start.isEmpty())
    {
        scan.needsMore = ! whole;
        if (whole)
            scan.problem = nothingToReadIn (data, size);
        return scan;
    }
    if (*start != '{')
    {
        scan.problem = notAnObject;
        return scan;
    }
    const auto read = json::parseUntilName (text, scan.name, scan.found);
    if (scan.found)
        return scan;
    if (! whole)
        scan.needsMore = true;
    else if (read.failed())
        scan.problem = read.getErrorMessage();
    return scan;
}

// The scan of a file's head, reading on to the whole file only when the
// head does not tell.
HeadScan scanFileHead (const char* data, size_t size)
{
    if (size > headBytes)
        if (auto scan = scanHead (data, headBytes, false); ! scan.needsMore)
            return scan;
    return scanHead (data, size, true);
}

// The name a preset file is listed and loaded under: its "name" when that
// is a string with something visible in it, else the file's own name. A
// number, an object or an array is no name (an object would show as a heap
// address).
juce::String nameOf (const HeadScan& scan, const juce::File& file)
{
    if (scan.found && scan.name.isString())
        if (auto name = cleanName (scan.name.toString()); name.isNotEmpty())
            return name;
    return cleanName (file.getFileNameWithoutExtension());
}

// The file a write to target replaces: target itself, or the file its
// links lead to. Empty when target is a link that leads nowhere.
juce::File writtenFile (const juce::File& target)
{
    if (! target.isSymbolicLink())
        return target;
    char resolved[PATH_MAX];
    if (::realpath (target.getFullPathName().toRawUTF8(), resolved) == nullptr)
        return {};
    return juce::File (juce::String::fromUTF8 (resolved));
}

} // namespace

juce::File userPresetFolder()
{
   #if JUCE_LINUX || JUCE_BSD
    // The XDG rule: $XDG_CONFIG_HOME when it holds an absolute path, else
    // ~/.config. JUCE's application-data folder never reads the variable.
    const auto config = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    const juce::File base (juce::File::isAbsolutePath (config) ? config : juce::String ("~/.config"));
    return base.getChildFile ("Quenloft/VOREL/Presets");
   #else
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Application Support/Quenloft/VOREL/Presets");
   #endif
}

juce::File userPresetFile (const juce::File& folder, const juce::String& presetName)
{
    const auto stem = fileStem (presetName);
    if (stem.isEmpty())
        return {};
    const auto name = cleanName (presetName);
    for (int k = 1; k <= maxSuffix; ++k)
    {
        const auto file = folder.getChildFile (stem + (k > 1 ? " (" + juce::String (k) + ")" : juce::String()) + ".json");
        // The characters that could lead out of the folder are gone; this
        // only keeps that promise should the rules above ever change.
        if (file.getParentDirectory() != folder)
            return {};
        // A link that leads nowhere is not free: writing through it would
        // make a file wherever it points.
        if (! file.exists() && ! file.isSymbolicLink())
            return file;
        if (file.existsAsFile())
        {
            const auto head = readPresetHead (file);
            if (head.problem.isEmpty() && head.name.equalsIgnoreCase (name))
                return file;
        }
    }
    return {};
}

PresetFileHead readPresetHead (const juce::File& file, bool listedAsRegular)
{
    PresetFileHead head;
    // One byte past the head tells whether the head is the whole file, as
    // scanFileHead decides it for a file read whole.
    auto read = readRegularFile (file, maxPresetFileBytes, (juce::int64) headBytes + 1, listedAsRegular);
    HeadScan scan;
    if (read.problem.isEmpty() && ! read.whole)
        scan = scanHead (static_cast<const char*> (read.bytes.getData()), headBytes, false);
    if (read.problem.isEmpty() && ! read.whole && scan.needsMore)
        read = readRegularFile (file, maxPresetFileBytes, maxPresetFileBytes + 1, listedAsRegular);
    if (read.problem.isEmpty() && read.whole)
        scan = scanHead (static_cast<const char*> (read.bytes.getData()), read.bytes.getSize(), true);
    head.problem = read.problem.isNotEmpty() ? read.problem : scan.problem;
    head.name = nameOf (scan, file);
    return head;
}

juce::Result readPresetFile (const juce::File& file, juce::var& data)
{
    data = juce::var();
    const auto read = readRegularFile (file, maxPresetFileBytes, maxPresetFileBytes + 1);
    if (read.problem.isNotEmpty())
        return juce::Result::fail (read.problem);

    // The name is taken as the listing took it, from the same bytes: a name
    // given twice, or one that is no string, gives one name everywhere.
    const auto* bytes = static_cast<const char*> (read.bytes.getData());
    const auto head = scanFileHead (bytes, read.bytes.getSize());
    if (head.problem.isNotEmpty())
        return juce::Result::fail (head.problem);

    const auto parsed = json::parse (juce::String::createStringFromData (bytes, (int) read.bytes.getSize()), data);
    if (parsed.failed())
        return parsed;
    auto* object = data.getDynamicObject();
    if (object == nullptr)
    {
        data = juce::var();
        return juce::Result::fail (notAnObject);
    }
    object->setProperty ("name", nameOf (head, file));
    return parsed;
}

juce::String presetFileText (const Preset& preset)
{
    const auto text = juce::JSON::toString (presetToJson (preset), false, 15);
    // Every line break as CR LF, in one pass: the framework's replace copies
    // the whole text again for each of its thousand lines, 10 ms of every save.
    juce::MemoryOutputStream out ((size_t) text.getNumBytesAsUTF8() + 4096);
    for (const char* c = text.toRawUTF8(); *c != 0; ++c)
    {
        if (*c == '\n')
            out.write ("\r\n", 2);
        else if (! (*c == '\r' && c[1] == '\n'))
            out.writeByte (*c);
    }
    return out.toUTF8();
}

juce::Result writePresetFile (const juce::File& target, const Preset& preset)
{
    const auto text = presetFileText (preset);
    const auto numBytes = (juce::int64) text.getNumBytesAsUTF8();
    auto replaced = target;
    const auto fail = [&] (const juce::String& reported) {
        return juce::Result::fail (writeFailureCause (replaced, numBytes, reported));
    };

    if (const auto made = target.getParentDirectory().createDirectory(); made.failed())
        return fail (made.getErrorMessage());

    // Renaming over a link would put a file in its place and leave the
    // preset it leads to as it was: the linked file is replaced instead.
    replaced = writtenFile (target);
    if (replaced == juce::File())
    {
        replaced = target;
        return fail ("it is a link to a file that does not exist");
    }

    juce::TemporaryFile temp (replaced, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out (temp.getFile(), 16384);
        if (! out.openedOk())
            return fail (out.getStatus().getErrorMessage());
        if (! out.write (text.toRawUTF8(), (size_t) numBytes))
            return fail (out.getStatus().getErrorMessage());
        out.flush();
        if (out.getStatus().failed())
            return fail (out.getStatus().getErrorMessage());
    }

    // The stream does not report a short write when it flushes its buffer, so
    // a full disk could otherwise pass for a saved file: check what arrived.
    if (temp.getFile().getSize() != numBytes)
        return fail ("only part of the file was written");

    errno = 0;
    if (! temp.overwriteTargetFileWithTemporary())
        return fail (errno != 0 ? juce::String (std::strerror (errno)) : juce::String());
    return juce::Result::ok();
}

} // namespace qx::fs
