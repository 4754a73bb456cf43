#pragma once

#include "VoiceSlots.h"
#include "editor/Channels.h"
#include "editor/LookAndFeelFs.h"
#include "editor/MenuProbe.h"
#include "editor/Page.h"
#include "editor/Pictures.h"
#include "views/ViewRig.h"

#include <algorithm>

// A prepared processor with one voice page on it, placed as the editor
// places its pages (1600 x 720, the editor's look and feel) and refreshed on
// every voice change as the editor refreshes the visible page. The help and
// LCD channels are caught while the rig lives.

namespace vorel::test
{

struct PageRig : ViewRig
{
    PageRig()
    {
        auto& bus = qx::fs::ui::Bus::get();
        bus.help = [this] (const juce::String& text) { help.add (text); };
        bus.lcd = [this] (const juce::String& title, const juce::String& text) { lcd.add (title + "=" + text); };
        host.setLookAndFeel (&lnf);
        host.setSize (1600, 720);
    }

    ~PageRig()
    {
        MenuProbe::dismiss();
        p().onVoiceChanged = nullptr;
        host.setLookAndFeel (nullptr);
        auto& bus = qx::fs::ui::Bus::get();
        bus.help = nullptr;
        bus.lcd = nullptr;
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

    // The editor's VALUE step: the cursor on the page's stop `index`, the
    // marked field changed by delta.
    static void valueStep (qx::fs::ui::Page& page, int index, int delta)
    {
        const auto stops = page.cursorFields();
        ASSERT_FALSE (stops.empty());
        auto* field = stops[(size_t) std::clamp (index, 0, (int) stops.size() - 1)];
        field->cursorMark = true;
        field->apply (field->value() + delta);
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
    juce::Component host;
    juce::StringArray help, lcd;
    int announced = 0;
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
