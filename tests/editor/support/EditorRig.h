#pragma once

#include "MenuProbe.h"
#include "ContextHost.h"
#include "processor/VORELProcessor.h"
#include "support/IsolatedConfig.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// A processor holding the default voice, and an off-screen host component in
// the editor's look and feel that widgets are placed on (their menus open
// inside it). The help, LCD and warning channels are caught while the rig
// lives, and the processor's voice announcements counted. The processor's
// clock, which the host hands down as an editor does, stands still until a
// test moves it on.

namespace vorel::test
{

struct EditorRig
{
    EditorRig()
    {
        processor->loadPresetData (qx::fs::Preset {});
        processor->onVoiceChanged = [this] { ++announced; };
        processor->clock.hold();
        host.clock = &processor->clock;
        host.setLookAndFeel (&menus);
        host.setSize (600, 400);
    }

    ~EditorRig()
    {
        MenuProbe::dismiss();
        host.setLookAndFeel (nullptr);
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
    ContextHost host;
    juce::StringArray& help = host.help;
    juce::StringArray& lcd = host.lcd;
    juce::StringArray& warnings = host.warnings;
    int announced = 0;
};

} // namespace vorel::test
