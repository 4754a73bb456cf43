#include "core/model/HostParams.h"
#include "host/HostedEditor.h"
#include "host/HostedPlugin.h"
#include "support/XDesktop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>

// The editor of the built VST3 as a DAW shows it: the host's window around
// the plugin's view on the X display, sized by the host, opened and closed
// again and again.

using vorel::test::closeEditor;
using vorel::test::pump;
using vorel::test::showEditor;

TEST (HostedEditor, OpensAtFourFifthsAndTakesOnlySizesInItsProportion)
{
    SKIP_UNLESS_X_DESKTOP();
    auto plugin = vorel::test::loadVorel();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());

    auto editor = showEditor (*plugin);
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getBounds().withZeroOrigin(), juce::Rectangle<int> (1280, 792));

    // The largest size is 140 %, or less when the screen's free area (less
    // a window frame) is not that tall: the window never leaves the screen.
    juce::Rectangle<int> largest (2240, 1386);
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
    {
        const int free = display->userArea.reduced (4).getHeight();
        if (free < 1386)
            largest = { free * 1600 / 990, (int) std::lround (free * 1600 / 990 * 990.0 / 1600.0) };
    }

    // The host asks; the plugin's view answers with the size it takes.
    const std::pair<juce::Rectangle<int>, juce::Rectangle<int>> cases[] {
        { { 800, 495 }, { 800, 495 } },    // 50 %
        { { 1600, 990 }, { 1600, 990 } },  // 100 %
        { { 2240, 1386 }, largest },        // 140 %, or as tall as the screen allows
        { { 3000, 1857 }, largest },
        { { 400, 248 }, { 800, 495 } },
    };
    for (const auto& [asked, taken] : cases)
    {
        editor->setSize (asked.getWidth(), asked.getHeight());
        pump();
        EXPECT_EQ (editor->getBounds().withZeroOrigin(), taken) << asked.toString();
    }

    closeEditor (editor);
    EXPECT_EQ (plugin->getActiveEditor(), nullptr);
}

TEST (HostedEditor, SurvivesTwentyOpenAndCloseRoundsWhilePlaying)
{
    SKIP_UNLESS_X_DESKTOP();
    auto plugin = vorel::test::loadVorel();
    ASSERT_NE (plugin, nullptr);

    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE (round);
        auto editor = showEditor (*plugin);
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), 1280);

        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 48 + round, (juce::uint8) 90), 0);
        const auto block = vorel::test::render (*plugin, midi);
        EXPECT_TRUE (std::isfinite (block.getMagnitude (0, block.getNumSamples())));

        closeEditor (editor);
    }
    plugin->releaseResources();
}

namespace
{
// What the host hears of the plugin's parameters: per parameter index, the
// gestures begun and ended and the values between them.
struct GestureLog : juce::AudioProcessorListener
{
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { note (index, "("); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { note (index, ")"); }
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { note (index, "v"); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void note (int index, const char* what)
    {
        const std::lock_guard<std::mutex> hold (lock);
        byParameter[index] += what;
    }
    std::map<int, std::string> seen()
    {
        const std::lock_guard<std::mutex> hold (lock);
        return byParameter;
    }

    std::mutex lock;
    std::map<int, std::string> byParameter;
};
} // namespace

// A program picked in the instrument's own window (the screenshot hook picks
// it as the list does): the host hears every part value inside a gesture of
// its own, and its program parameter follows.
TEST (HostedEditor, AProgramPickedInTheEditorReachesTheHostAsEditsAndItsProgramParameter)
{
    SKIP_UNLESS_X_DESKTOP();
    const juce::TemporaryFile picture (".png");
    setenv ("VOREL_SNAPSHOT", picture.getFile().getFullPathName().toRawUTF8(), 1);
    setenv ("VOREL_PRESET", "13", 1);
    auto plugin = vorel::test::loadVorel();
    ASSERT_NE (plugin, nullptr);
    ASSERT_NE (plugin->getCurrentProgram(), 13);
    GestureLog host;
    plugin->addListener (&host);

    auto editor = showEditor (*plugin);
    unsetenv ("VOREL_SNAPSHOT");
    unsetenv ("VOREL_PRESET");
    ASSERT_NE (editor, nullptr);
    const auto deadline = juce::Time::getMillisecondCounter() + 20000;
    while (plugin->getCurrentProgram() != 13 && juce::Time::getMillisecondCounter() < deadline)
        pump (20);
    pump (100);
    EXPECT_EQ (plugin->getCurrentProgram(), 13);

    // Begun, given its value, ended: one complete edit each. (The host
    // reads every value again afterwards, as the plugin asked it to.)
    const auto seen = host.seen();
    int edits = 0;
    for (const auto& row : qx::fs::hostParams())
    {
        if (row.global)
            continue;
        const auto at = seen.find (vorel::test::parameterById (*plugin, row.id)->getParameterIndex());
        const auto events = at != seen.end() ? at->second : std::string();
        const bool oneEdit = events.rfind ("(v)", 0) == 0 && events.find ('(', 1) == std::string::npos;
        EXPECT_TRUE (oneEdit) << row.id << ": " << events;
        edits += oneEdit ? 1 : 0;
    }
    EXPECT_EQ (edits, 60);

    // The hook's picture comes last: its timer must have run before the
    // plugin goes.
    while (! picture.getFile().existsAsFile() && juce::Time::getMillisecondCounter() < deadline)
        pump (20);
    EXPECT_TRUE (picture.getFile().existsAsFile());
    plugin->removeListener (&host);
    closeEditor (editor);
}
