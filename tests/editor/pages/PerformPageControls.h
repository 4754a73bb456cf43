#pragma once

#include "editor/support/EditorRig.h"
#include "editor/support/GestureLog.h"
#include "editor/support/Mouse.h"
#include "editor/widgets/Page.h"
#include "editor/widgets/ParamBox.h"
#include "editor/widgets/ParamKnob.h"
#include "editor/support/Pictures.h"

#include <gtest/gtest.h>

#include <regex>
#include <vector>

// The host-parameter controls of the Perform and Effects pages, found among
// a page's widgets and worked with the mouse as a user would.

namespace vorel::test
{

inline std::vector<qx::fs::ui::ParamControl*> controlsOf (qx::fs::ui::Page& page)
{
    std::vector<qx::fs::ui::ParamControl*> found;
    for (auto& child : page.children)
        if (auto* control = dynamic_cast<qx::fs::ui::ParamControl*> (child.get()))
            found.push_back (control);
    return found;
}

inline juce::String idOf (const qx::fs::ui::ParamControl& control)
{
    return control.param != nullptr ? control.param->paramID : juce::String ("(unbound)");
}

// One change by mouse: a knob or a number box dragged up (down when it
// stands at its top), a switch clicked, a choice of more stepped by the wheel.
inline void changeByMouse (qx::fs::ui::ParamControl& control)
{
    Mouse mouse (control);
    const auto centre = control.getLocalBounds().getCentre().toFloat();
    const bool atTop = control.param->getValue() > 0.99f;
    const auto* box = dynamic_cast<qx::fs::ui::ParamBox*> (&control);
    const int choices = box != nullptr && box->isChoice ? control.param->getNumSteps() : 0;
    if (choices == 2)
    {
        mouse.click (centre);
    }
    else if (choices > 2)
    {
        mouse.wheel (atTop ? -1.0f : 1.0f);
    }
    else
    {
        mouse.down (centre);
        mouse.dragBy (0.0f, atTop ? 60.0f : -60.0f);
        mouse.up();
    }
}

// "B", one or more "V", "E": one gesture with its values.
inline bool isOneGesture (const std::string& events)
{
    return std::regex_match (events, std::regex ("BV+E"));
}

// Each control is bound to a host parameter and moves it by mouse with one
// gesture that the host hears.
inline void expectEachMovesItsParameterWithOneGesture (juce::AudioProcessor& processor,
                                                       const std::vector<qx::fs::ui::ParamControl*>& controls)
{
    for (auto* control : controls)
    {
        const auto id = idOf (*control);
        SCOPED_TRACE (id);
        ASSERT_NE (control->param, nullptr) << "bound to a host parameter";
        GestureLog host (processor, id);
        const float before = control->param->getValue();
        changeByMouse (*control);
        EXPECT_NE (control->param->getValue(), before);
        EXPECT_TRUE (isOneGesture (host.take()));
    }
}

// The controls bound to a parameter follow it when the host moves it.
inline void expectEveryControlFollowsTheHost (qx::fs::ui::Page& page)
{
    for (auto* control : controlsOf (page))
    {
        SCOPED_TRACE (idOf (*control));
        ASSERT_NE (control->param, nullptr);
        const auto before = render (*control);
        const float v = control->param->getValue();
        control->param->setValueNotifyingHost (v > 0.5f ? 0.0f : 1.0f);
        control->timerCallback();
        const auto after = render (*control);
        bool differs = false;
        for (int y = 0; y < before.getHeight() && ! differs; ++y)
            for (int x = 0; x < before.getWidth() && ! differs; ++x)
                differs = before.getPixelAt (x, y) != after.getPixelAt (x, y);
        EXPECT_TRUE (differs) << "the control shows the host's value";
        control->param->setValueNotifyingHost (v);
    }
}

} // namespace vorel::test
