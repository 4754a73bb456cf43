#include "editor/support/Pictures.h"
#include "host/HostedEditor.h"
#include "host/HostedPlugin.h"
#include "support/BufferMeasures.h"
#include "support/XDesktop.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <string>

// A VST3 state as the plug-in's component writes it ends with the
// framework's own part: eight zero bytes, the framework's private data (the
// bypass switch), that data's length in eight bytes and the text
// "JUCEPrivateData". A project damaged in that length crashed the host as it
// opened the project. The states here go to the plug-in's
// IComponent::setState byte for byte: the framework's hosting carries the
// component's state inside a state of its own, unread.

using namespace vorel::test;

namespace
{

constexpr int trailerText = 15; // "JUCEPrivateData"
constexpr int lengthBytes = 8;

std::unique_ptr<juce::XmlElement> hostState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock bytes;
    plugin.getStateInformation (bytes);
    return juce::AudioProcessor::getXmlFromBinary (bytes.getData(), (int) bytes.getSize());
}

// What the plug-in's IComponent::getState wrote.
juce::MemoryBlock componentState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock bytes;
    if (const auto xml = hostState (plugin))
        if (const auto* component = xml->getChildByName ("IComponent"))
            bytes.fromBase64Encoding (component->getAllSubText());
    return bytes;
}

// Hands the bytes to the plug-in's IComponent::setState as they are.
void setComponentState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& bytes)
{
    const auto xml = hostState (plugin);
    ASSERT_NE (xml, nullptr);
    auto* component = xml->getChildByName ("IComponent");
    ASSERT_NE (component, nullptr);
    component->deleteAllTextElements();
    component->addTextElement (bytes.toBase64Encoding());
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (*xml, state);
    plugin.setStateInformation (state.getData(), (int) state.getSize());
}

// The component state of an instance playing program 20 (Tine Piano), and
// the place of a text in it.
juce::MemoryBlock savedTinePiano()
{
    auto source = loadVorel();
    if (source == nullptr)
        return {};
    source->setCurrentProgram (20);
    render (*source, {});
    return componentState (*source);
}

size_t offsetOf (const juce::MemoryBlock& bytes, const std::string& text)
{
    const std::string all (static_cast<const char*> (bytes.getData()), bytes.getSize());
    return all.find (text);
}

// One byte changed, as a damaged disk leaves a saved project.
juce::MemoryBlock withByte (juce::MemoryBlock bytes, size_t at, char value)
{
    if (at < bytes.getSize())
        static_cast<char*> (bytes.getData())[at] = value;
    return bytes;
}

// The state an instance of the plug-in holds, as XML (its own part of its
// component state).
std::unique_ptr<juce::XmlElement> pluginXml (juce::AudioPluginInstance& plugin)
{
    const auto bytes = componentState (plugin);
    return juce::AudioProcessor::getXmlFromBinary (bytes.getData(), (int) bytes.getSize());
}

// The damaged states a project can hand back: what is damaged, the bytes,
// and whether the instrument reads the rest (otherwise it is refused whole).
struct DamagedState
{
    const char* what;
    juce::MemoryBlock bytes;
    bool readsTheRest;
};

std::vector<DamagedState> damagedStates (const juce::MemoryBlock& saved)
{
    const auto size = saved.getSize();
    return {
        { "the voice text", withByte (saved, offsetOf (saved, "voice=\"{") + 7, '#'), true },
        { "the XML", withByte (saved, offsetOf (saved, " presetName=") + 11, ' '), false },
        { "the framework's length", withByte (saved, size - trailerText - 1, (char) 0x80), false },
    };
}

} // namespace

// A project whose voice text was damaged opens with the saved parameters and
// the default voice, which then plays: the instrument names it as what plays
// (the host's state holds it under its own name and no program), instead of
// the saved preset's name over another sound. A state refused whole leaves a
// fresh instance as it was.
TEST (HostedInstrument, ADamagedStateLeavesWhatPlaysNamedAsItIs)
{
    const auto saved = savedTinePiano();
    ASSERT_GT (saved.getSize(), 0u) << "could not load " << VOREL_VST3_PATH;
    for (const auto& damaged : damagedStates (saved))
    {
        SCOPED_TRACE (damaged.what);
        auto plugin = loadVorel();
        ASSERT_NE (plugin, nullptr);
        const auto fresh = componentState (*plugin);
        setComponentState (*plugin, damaged.bytes);
        const auto xml = pluginXml (*plugin);
        ASSERT_NE (xml, nullptr);
        if (damaged.readsTheRest)
        {
            EXPECT_EQ (xml->getStringAttribute ("presetName"), "Init Voice");
            EXPECT_FALSE (xml->getBoolAttribute ("programVoice", true));
            EXPECT_EQ (xml->getIntAttribute ("program"), 20);
            EXPECT_TRUE (juce::JSON::parse (xml->getStringAttribute ("voice")).getProperty ("name", {}) == "Init Voice");
        }
        else
        {
            EXPECT_EQ (componentState (*plugin), fresh);
        }
        juce::MidiBuffer note;
        note.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        EXPECT_TRUE (allFinite (render (*plugin, note)));
    }
}

namespace
{
// How many pixels of the status row of an editor picture (the canvas at
// twice its size) are the row's warning amber.
int warningPixels (const juce::Image& picture)
{
    constexpr int scale = 2, rowTop = 908, rowHeight = 24, textX = 16, textWidth = 1308;
    const juce::Colour amber (0xffef9a3c);
    int count = 0;
    for (int y = rowTop * scale; y < (rowTop + rowHeight) * scale; ++y)
        for (int x = textX * scale; x < (textX + textWidth) * scale; ++x)
        {
            const auto c = picture.getPixelAt (x, y);
            count += std::abs (c.getRed() - amber.getRed()) < 16 && std::abs (c.getGreen() - amber.getGreen()) < 16
                             && std::abs (c.getBlue() - amber.getBlue()) < 16
                         ? 1
                         : 0;
        }
    return count;
}

// The picture the editor's screenshot hook takes of a fresh instance that
// restored `state` before its editor opened, as a project opens.
juce::Image editorPictureAfter (const juce::MemoryBlock& state)
{
    const juce::TemporaryFile picture (".png");
    auto plugin = loadVorel();
    if (plugin == nullptr)
        return {};
    setComponentState (*plugin, state);
    pump (100);
    setenv ("VOREL_SNAPSHOT", picture.getFile().getFullPathName().toRawUTF8(), 1);
    auto editor = showEditor (*plugin);
    unsetenv ("VOREL_SNAPSHOT");
    if (editor == nullptr)
        return {};
    waitUntil ([&] { return picture.getFile().existsAsFile(); }, 60000);
    closeEditor (editor);
    return juce::ImageFileFormat::loadFrom (picture.getFile());
}
} // namespace

// Each damaged state says, in the editor that opens after it, that the saved
// sound (or voice) was not read, in the warning colour; an intact one says
// nothing of the kind.
TEST (HostedEditor, AnEditorOpenedAfterADamagedStateSaysItWasNotRead)
{
    SKIP_UNLESS_X_DESKTOP();
    // Files the preset list leaves out would be named in the same colour.
    IsolatedConfig::get().presetFolder().deleteRecursively();
    const auto saved = savedTinePiano();
    ASSERT_GT (saved.getSize(), 0u) << "could not load " << VOREL_VST3_PATH;

    const auto intact = editorPictureAfter (saved);
    ASSERT_TRUE (intact.isValid()) << "no picture";
    EXPECT_EQ (warningPixels (intact), 0);
    int n = 0;
    for (const auto& damaged : damagedStates (saved))
    {
        SCOPED_TRACE (damaged.what);
        const auto shown = editorPictureAfter (damaged.bytes);
        ASSERT_TRUE (shown.isValid()) << "no picture";
        EXPECT_GT (warningPixels (shown), 100);
        savePicture (shown, "damaged_state_" + juce::String (++n), "host");
    }
}

// Every byte of the stored length set to values a damaged disk or a bad
// copy leaves (0x80 or 0x10 in its top byte crashed the host): each damaged state
// is refused whole, the instrument as it was, or restored as saved, and the
// instrument plays on. A length too large for the state is always refused.
TEST (HostedInstrument, ADamagedLengthInTheFrameworksPartOfTheStateIsRefusedOrRestored)
{
    auto plugin = loadVorel();
    ASSERT_NE (plugin, nullptr) << "could not load " << VOREL_VST3_PATH;

    plugin->setCurrentProgram (3);
    parameterById (*plugin, "volume")->setValueNotifyingHost (0.25f);
    render (*plugin, {});
    const auto saved = componentState (*plugin);
    plugin->setCurrentProgram (10);
    render (*plugin, {});
    const auto other = componentState (*plugin);
    ASSERT_NE (saved, other);

    const auto size = (int) saved.getSize();
    ASSERT_GT (size, trailerText + 2 * lengthBytes);
    ASSERT_EQ (juce::String (static_cast<const char*> (saved.getData()) + size - trailerText, (size_t) trailerText),
               "JUCEPrivateData");
    const int lengthAt = size - trailerText - lengthBytes;
    const auto length = juce::ByteOrder::littleEndianInt64 (static_cast<const char*> (saved.getData()) + lengthAt);
    ASSERT_GT (length, 0);
    ASSERT_LT (length, size);

    // The intact states come back as they were written.
    setComponentState (*plugin, saved);
    ASSERT_EQ (componentState (*plugin), saved);
    setComponentState (*plugin, other);
    ASSERT_EQ (componentState (*plugin), other);

    int refused = 0;
    int restored = 0;
    for (int byte = 0; byte < lengthBytes; ++byte)
        for (const juce::uint8 value : std::array<juce::uint8, 5> { 0x80, 0x10, 0x00, 0x01, 0xff })
        {
            SCOPED_TRACE (testing::Message() << "length byte " << byte << " set to " << (int) value);
            auto damaged = saved;
            static_cast<juce::uint8*> (damaged.getData())[lengthAt + byte] = value;
            const auto stored = (juce::uint64) juce::ByteOrder::littleEndianInt64 (
                static_cast<const char*> (damaged.getData()) + lengthAt);

            setComponentState (*plugin, other);
            setComponentState (*plugin, damaged);
            const auto now = componentState (*plugin);
            EXPECT_TRUE (now == other || now == saved);
            if (stored > (juce::uint64) size)
            {
                EXPECT_EQ (now, other) << "a length beyond the state";
            }
            refused += now == other ? 1 : 0;
            restored += now == saved ? 1 : 0;

            juce::MidiBuffer note;
            note.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
            const auto block = render (*plugin, note);
            EXPECT_TRUE (allFinite (block));
            juce::MidiBuffer off;
            off.addEvent (juce::MidiMessage::allNotesOff (1), 0);
            render (*plugin, off);
        }
    // Both outcomes occur: the check refuses what does not fit, and leaves a
    // length that fits to the plug-in's own reading.
    EXPECT_GT (refused, 0);
    EXPECT_GT (restored, 0);
}
