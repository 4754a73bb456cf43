#pragma once

#include "VoiceSlots.h"
#include "editor/support/ContextHost.h"
#include "editor/support/EditorUnderTest.h"
#include "editor/widgets/LookAndFeelFs.h"
#include "editor/support/MenuProbe.h"
#include "editor/widgets/Page.h"
#include "editor/support/Pictures.h"
#include "editor/pages/views/ViewRig.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

// A prepared processor with one voice page on it, placed as the editor
// places its pages (1600 x 720, the editor's look and feel) and refreshed on
// every voice change as the editor refreshes the visible page. The help,
// LCD and warning channels are caught while the rig lives.

namespace vorel::test
{

struct PageRig : ViewRig
{
    PageRig()
    {
        host.clock = &p().clock;
        host.setLookAndFeel (&lnf);
        host.setSize (1600, 720);
    }

    ~PageRig()
    {
        MenuProbe::dismiss();
        p().onVoiceChanged = nullptr;
        host.setLookAndFeel (nullptr);
    }

    template <typename P>
    P& show (P& page)
    {
        host.addAndMakeVisible (page);
        page.setBounds (0, 0, 1600, 720);
        p().onVoiceChanged = [this, &page] {
            ++announced;
            page.refresh();
        };
        page.refresh();
        return page;
    }

    qx::fs::VoiceData voice() const { return processor->copyEditVoice(); }

    // The RMS of the output while a note is held, from a silent start.
    double noteLevel (int note = 60)
    {
        p().pushUiEvent (VORELProcessor::UiEvent::reset, 0, 0);
        process();
        noteOn (note);
        for (int b = 0; b < 12; ++b)
            process();
        double sum = 0.0;
        for (int b = 0; b < 4; ++b)
            sum += rms (process());
        noteOff (note);
        return sum / 4.0;
    }

    static juce::StringArray cursorLabels (qx::fs::ui::Page& page)
    {
        juce::StringArray labels;
        for (auto* field : page.cursorFields())
            labels.add (field->field.label);
        return labels;
    }

    // The one voice value each field of the page edits, in field order: the
    // field is set to another value of its range and the change looked at
    // ("" when it changed no value, "a+b" when it changed more than one).
    std::vector<std::string> slotsEdited (qx::fs::ui::Page& page)
    {
        std::vector<std::string> slots;
        for (auto& field : page.fields)
        {
            const auto before = voice();
            field->apply (field->value() != field->field.max ? field->field.max : field->field.min);
            const auto changed = changedSlots (before, voice());
            std::string joined;
            for (const auto& s : changed)
                joined += (joined.empty() ? "" : "+") + s;
            slots.push_back (joined);
            p().loadPresetData (qx::fs::Preset {}); // back to the start for the next field
        }
        return slots;
    }

    // The page as the editor shows it, over the editor's background.
    juce::Image picture (juce::Component& page)
    {
        juce::Image image (juce::Image::ARGB, page.getWidth(), page.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff11161cu));
        page.paintEntireComponent (g, true);
        return image;
    }

    qx::fs::ui::LookAndFeelFs lnf;
    ContextHost host;
    juce::StringArray& help = host.help;
    juce::StringArray& lcd = host.lcd;
    juce::StringArray& warnings = host.warnings;
    int announced = 0;
};

// The front panel's data-entry cursor walked once round a page of the
// editor: the field it marks at every step, from the first stop on.
inline std::vector<qx::fs::ui::NumField*> cursorWalk (VORELEditor& editor, int page)
{
    editor.showPage (page);
    std::vector<qx::fs::ui::NumField*> visited;
    const auto count = editor.pages[(size_t) page]->cursorFields().size();
    for (size_t i = 0; i < count; ++i)
    {
        editor.moveCursor (i == 0 ? 0 : 1);
        for (auto& field : editor.pages[(size_t) page]->fields)
            if (field->cursorMark)
                visited.push_back (field.get());
    }
    return visited;
}

// What a walk must find: every field of the page that is shown and active,
// in field order, and nothing else.
inline void expectWalkOverActiveFields (VORELEditor& editor, int page)
{
    const auto visited = cursorWalk (editor, page);
    std::vector<qx::fs::ui::NumField*> expected;
    for (auto& field : editor.pages[(size_t) page]->fields)
        if (field->isVisible() && field->isActive())
            expected.push_back (field.get());
    EXPECT_EQ (visited, expected);
}

// An editor that the screenshot hook sets up as a user would see it: the
// factory program of that name loaded, one page shown at 100 %, the
// Operator page on operator op (from 1) and side; its picture is written to
// <test output>/pages/<name>.png once the hook's time has come.
struct HookedEditor
{
    HookedEditor (const juce::String& name, const juce::String& program, int page, int op = 1, bool unvoiced = false)
        : file (juce::File (VOREL_TEST_OUTPUT_DIR).getChildFile ("pages").getChildFile (name + ".png")), shownPage (page)
    {
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        int index = -1;
        {
            const VORELProcessor probe;
            const auto programs = probe.copyPrograms();
            for (size_t i = 0; i < programs.size(); ++i)
                if (programs[i].factory && programs[i].name == program)
                    index = (int) i;
        }
        EXPECT_GE (index, 0) << "no factory program " << program;
        programIndex = index;
        const std::vector<std::pair<const char*, juce::String>> values {
            { "VOREL_SNAPSHOT", file.getFullPathName() }, { "VOREL_PRESET", juce::String (index) },
            { "VOREL_PAGE", juce::String (page) }, { "VOREL_OP", juce::String (op) },
            { "VOREL_UNVOICED", unvoiced ? "1" : "0" },
        };
        for (const auto& [variable, value] : values)
            ::setenv (variable, value.toRawUTF8(), 1);
        editor = std::make_unique<EditorUnderTest>();
        for (const auto& [variable, value] : values)
            ::unsetenv (variable);
        editor->e().setSize (1600, 990);
    }

    // Waits until the hook has shown the page with the program (0.7 s after
    // the editor opened, later on a busy machine); whether it has.
    bool setUp()
    {
        return waitUntil ([this] {
            return editor->e().currentPage == shownPage && editor->p().getCurrentProgram() == programIndex;
        }, 60000);
    }

    // Waits for the picture (due 3.2 s after the editor opened) and reads it back.
    juce::Image picture()
    {
        waitUntil ([this] { return file.existsAsFile(); }, 60000);
        return juce::ImageFileFormat::loadFrom (file);
    }

    juce::File file;
    int shownPage, programIndex = -1;
    std::unique_ptr<EditorUnderTest> editor;
};

} // namespace vorel::test

namespace juce
{
// Rectangles in failure messages as "x y w h".
inline void PrintTo (const Rectangle<int>& r, std::ostream* os)
{
    *os << r.toString();
}
} // namespace juce
