#pragma once

#include "MenuProbe.h"
#include "editor/widgets/Channels.h"
#include "processor/VORELProcessor.h"
#include "support/IsolatedConfig.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// A processor holding the default voice, and an off-screen host component in
// the editor's look and feel that widgets are placed on (their menus open
// inside it). The help and LCD channels are caught while the rig lives, and
// the processor's voice announcements counted.

namespace vorel::test
{

struct EditorRig
{
    EditorRig()
    {
        processor->loadPresetData (qx::fs::Preset {});
        processor->onVoiceChanged = [this] { ++announced; };
        auto& bus = qx::fs::ui::Bus::get();
        bus.help = [this] (const juce::String& text) { help.add (text); };
        bus.lcd = [this] (const juce::String& title, const juce::String& text) { lcd.add (title + "=" + text); };
        host.setLookAndFeel (&menus);
        host.setSize (600, 400);
    }

    ~EditorRig()
    {
        MenuProbe::dismiss();
        host.setLookAndFeel (nullptr);
        auto& bus = qx::fs::ui::Bus::get();
        bus.help = nullptr;
        bus.lcd = nullptr;
        processor->onVoiceChanged = nullptr;
    }

    VORELProcessor& p() { return *processor; }

    template <typename T>
    T& place (T& widget, juce::Rectangle<int> bounds)
    {
        host.addAndMakeVisible (widget);
        widget.setBounds (bounds);
        return widget;
    }

    qx::fs::VoiceData voice() const { return processor->copyEditVoice(); }

    std::unique_ptr<VORELProcessor> processor = std::make_unique<VORELProcessor>();
    MenuProbe menus;
    juce::Component host;
    juce::StringArray help, lcd;
    int announced = 0;
};

} // namespace vorel::test
