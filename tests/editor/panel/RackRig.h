#pragma once

#include "editor/support/EditorRig.h"
#include "editor/support/Mouse.h"
#include "editor/support/Pictures.h"
#include "editor/panel/Assets.h"
#include "editor/panel/RackView.h"

#include <memory>
#include <utility>
#include <vector>

// A front panel on a processor, at the width the editor gives it (1600
// canvas units), with everything it reports caught: the buttons it sends,
// the data steps, and the two LCD lines it is asked for.

namespace vorel::test
{

struct RackRig : EditorRig
{
    explicit RackRig (int width = 1600, const qx::fs::ui::Assets& assets = qx::fs::ui::Assets::get())
        : rack (std::make_unique<qx::fs::ui::RackView> (p(), assets)), panel (assets)
    {
        host.setSize (width + 40, 400);
        place (*rack, { 0, 0, width, juce::roundToInt (width * (float) assets.height / (float) assets.width) });
        rack->onButton = [this] (const juce::String& id) { sent.add (id); };
        rack->onDataStep = [this] (int knob, int delta) { steps.emplace_back (knob, delta); };
        rack->lcdLine1 = [this] { return line1; };
        rack->lcdLine2 = [this] { return line2; };
    }

    // Units per millimetre on the panel's face.
    float k() const { return (float) rack->getWidth() * panel.pxmm / (float) panel.width; }

    // Where a panel point shows on the component (at the face, or deeper).
    juce::Point<float> at (float x, float y, float depth = 0.0f) const
    {
        return { (x - panel.x0) * k(), ((y - panel.y0) * panel.cosT + depth * panel.sinT) * k() };
    }

    const qx::fs::ui::RackView::Knob& knob (const juce::String& id) const
    {
        for (const auto& kn : rack->knobs)
            if (kn.id == id)
                return kn;
        ADD_FAILURE() << "no knob " << id;
        return rack->knobs.front();
    }

    const qx::fs::ui::RackView::Button& button (const juce::String& id) const
    {
        for (const auto& b : rack->buttons)
            if (b.id == id)
                return b;
        ADD_FAILURE() << "no button " << id;
        return rack->buttons.front();
    }

    juce::Point<float> at (const qx::fs::ui::RackView::Knob& kn) const { return at (kn.x, kn.y); }
    juce::Point<float> at (const qx::fs::ui::RackView::Button& b) const { return at (b.x, b.y); }

    juce::Image picture() { return render (*rack); }

    // Presses a knob, drags it dy units down (negative: up) and lets go.
    void turn (const juce::String& id, float dy)
    {
        mouse.down (at (knob (id)));
        mouse.dragBy (0.0f, dy);
        mouse.up();
    }

    // The volume after a drag that starts from the middle of its range.
    float volumeTurnedFromHalf (float dy)
    {
        auto* volume = p().apvts.getParameter ("volume");
        volume->setValueNotifyingHost (0.5f);
        turn ("volume", dy);
        return volume->getValue();
    }

    std::unique_ptr<qx::fs::ui::RackView> rack;
    const qx::fs::ui::Assets& panel;
    Mouse mouse { *rack };
    juce::StringArray sent;
    std::vector<std::pair<int, int>> steps;
    juce::String line1, line2;
};

} // namespace vorel::test
