#pragma once

#include "MenuProbe.h"
#include "editor/window/VORELEditor.h"
#include "editor/pages/CommonFields.h"
#include "processor/VORELProcessor.h"
#include "support/IsolatedConfig.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

#include <memory>
#include <vector>

// The whole editor as a host opens it: a processor with its factory programs
// and the editor it returns, closed again before the processor goes. The
// processor's clock stands still until a test moves it on, so a flash or a
// message lasts as long as the test looks at it, however slowly it runs.

namespace vorel::test
{

struct EditorUnderTest
{
    EditorUnderTest()
    {
        processor->clock.hold();
        open();
    }
    ~EditorUnderTest() { close(); }

    void open()
    {
        editor.reset (processor->createEditorIfNeeded());
        ASSERT_NE (dynamic_cast<VORELEditor*> (editor.get()), nullptr) << "createEditor gave another editor";
    }
    // As a host closes it: the processor forgets its editor, then it goes.
    void close()
    {
        if (editor != nullptr)
            processor->editorBeingDeleted (editor.get());
        editor = nullptr;
    }

    VORELEditor& e() { return *static_cast<VORELEditor*> (editor.get()); }

    // The editor in a window of its own on the display, at its top left.
    void showOnDesktop()
    {
        e().addToDesktop (0);
        e().setTopLeftPosition (0, 0);
        e().setVisible (true);
        pumpMessages (100);
    }
    VORELProcessor& p() { return *processor; }

    // The LCD's line 2 as the panel would show it now: the flash while it
    // lasts, else the page's own line.
    juce::String shownLine2()
    {
        auto& rack = e().rack;
        return processor->clock.now() < rack.flashUntil ? rack.flashText : rack.lcdLine2();
    }

    std::unique_ptr<VORELProcessor> processor = std::make_unique<VORELProcessor>();
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

// Counts the repaints of one component, shown or hidden. A page's refresh
// repaints its value fields, so a field that carries a counter tells whether
// its page was refreshed. The component owns the counter (and paints nothing
// while it has it).
struct RepaintCounter : juce::CachedComponentImage
{
    static RepaintCounter& attachTo (juce::Component& c)
    {
        auto* counter = new RepaintCounter;
        c.setCachedComponentImage (counter);
        return *counter;
    }

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        ++count;
        return true;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        ++count;
        areas.push_back (area);
        return true;
    }
    void releaseResources() override {}

    int count = 0;
    std::vector<juce::Rectangle<int>> areas; // of the partial repaints

};

// The shown value field of a page with this label, or null.
inline qx::fs::ui::NumField* shownField (qx::fs::ui::Page& page, const juce::String& label)
{
    for (auto& f : page.fields)
        if (f->field.label == label && f->isVisible())
            return f.get();
    return nullptr;
}

// Value fields on a page for the cursor to walk, when the page has fewer
// than `wanted` stops of its own: rows of the pitch envelope and the first
// LFO, which every voice reads.
inline void ensureCursorStops (qx::fs::ui::Page& page, size_t wanted)
{
    auto rows = qx::fs::ui::pitchEgFields();
    for (auto& row : qx::fs::ui::lfo1Fields())
        rows.push_back (row);
    for (size_t i = 0; page.cursorFields().size() < wanted && i < rows.size(); ++i)
        page.addField (rows[i], false)->setBounds (10 + 90 * (int) i, 10, 80, 40);
    ASSERT_GE (page.cursorFields().size(), wanted);
}

// A second of two sines as a 16-bit mono WAV file, for the analysis.
inline juce::File writeRecording (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), 44100, 1, 16, {}, 0));
    EXPECT_NE (writer, nullptr) << file.getFullPathName();
    juce::AudioBuffer<float> tone (1, 44100);
    for (int i = 0; i < tone.getNumSamples(); ++i)
        tone.setSample (0, i, 0.5f * std::sin ((float) i * 0.02f) + 0.2f * std::sin ((float) i * 0.09f));
    if (writer != nullptr)
    {
        EXPECT_TRUE (writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples()));
    }
    return file;
}

// Turns the message loop until the processor's analysis has reported, at
// most a minute.
inline bool waitForAnalysis (VORELProcessor& p)
{
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;
    while (p.analyzing && juce::Time::getMillisecondCounter() < deadline)
        pumpMessages (10);
    return ! p.analyzing;
}

} // namespace vorel::test
