#include "host/HostedPlugin.h"
#include "support/BufferMeasures.h"

#include <gtest/gtest.h>

#include <array>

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

} // namespace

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
