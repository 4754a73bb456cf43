/*
 * Loads the built bundle the way a host does and checks what that host gets back. One test asks a
 * fresh instance for its name, MIDI use and channels, then plays it one note. The other writes
 * preset files before loading, picks programs, hands over two states made by hand and plays a note
 * after all of it, then destroys the instance before it deletes the folder.
 */
#include "host/HostedPlugin.h"
#include "support/HostileFiles.h"
#include "support/IsolatedConfig.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (HostedPlugin, LoadsAsAStereoSynthAndRendersFiniteAudio)
{
    auto plugin = vorel::test::loadVorel (48000.0, 512);
    ASSERT_NE (plugin, nullptr) << "could not load " << VOREL_VST3_PATH;

    EXPECT_EQ (plugin->getName(), "VOREL");
    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 0);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);

    // JUCE leaves the samples of a new buffer uninitialised, so it is cleared before the plug-in
    // gets it.
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100), 0);
    plugin->processBlock (buffer, midi);

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));

    plugin->releaseResources();
}

// Every hostile preset file of the tests in the user folder: the host starts
// the instrument, lists the good presets, renders and restores a project
// whose voice text is hostile too, and goes on.
TEST (HostedPlugin, StartsWithHostileFilesInTheUserPresetFolder)
{
    const auto folder = vorel::test::IsolatedConfig::get().presetFolder();
    vorel::test::writeHostilePresets (folder);
    folder.getChildFile ("good.json").replaceWithText (R"({"name": "Good one"})");

    auto plugin = vorel::test::loadVorel (48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    juce::StringArray names;
    for (int i = 0; i < plugin->getNumPrograms(); ++i)
        names.add (plugin->getProgramName (i));
    EXPECT_TRUE (names.contains ("Good one"));
    EXPECT_TRUE (names.contains ("Broken later"));
    EXPECT_FALSE (names.contains ("Huge"));

    // Loading the one broken past its name changes nothing.
    plugin->setCurrentProgram (names.indexOf ("Good one"));
    plugin->setCurrentProgram (names.indexOf ("Broken later"));

    juce::ValueTree tree ("VOREL");
    // The text is an object with one key, whose value holds 60000 opening brackets between single
    // quotes.
    tree.setProperty ("voice", "{\"a\": '" + juce::String::repeatedString ("[", 60000) + "'}", nullptr);
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (*tree.createXml(), blob);
    plugin->setStateInformation (blob.getData(), (int) blob.getSize());
    // The entity e is defined as itself, so expanding it in presetName without a limit would never
    // end.
    const auto entity = juce::String ("<?xml version=\"1.0\"?><!DOCTYPE VOREL [<!ENTITY e \"&e;\">]><VOREL presetName=\"&e;\"/>");
    // The container by hand: "VC2!", the text length, the text, a zero.
    juce::MemoryOutputStream bomb;
    bomb.write ("VC2!", 4);
    bomb.writeInt ((int) entity.getNumBytesAsUTF8());
    // toRawUTF8 ends in a zero byte, so writing one byte more than the text length adds the
    // closing zero.
    bomb.write (entity.toRawUTF8(), entity.getNumBytesAsUTF8() + 1);
    plugin->setStateInformation (bomb.getData(), (int) bomb.getDataSize());

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    const auto out = vorel::test::render (*plugin, midi);
    EXPECT_TRUE (std::isfinite (out.getMagnitude (0, out.getNumSamples())));
    plugin->releaseResources();
    // This reset is the unique_ptr's: it destroys the instance while the folder still exists.
    plugin.reset();
    folder.deleteRecursively();
}
