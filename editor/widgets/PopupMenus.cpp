/*
 * Opens menus and call-out boxes for the editor's controls and finds the presses that ask for a
 * menu. A held touch or pen is found by polling: start notes the time and runs a timer, moved and
 * cancel stop it, and the callback fires once the delay has passed.
 */
#include "PopupMenus.h"

#include "EditorContext.h"
#include "FocusHandBack.h"

namespace qx::fs::ui
{
namespace
{
constexpr int longPressPollMs = 20;
} // namespace

void showMenu (juce::PopupMenu menu, juce::Component& target, std::function<void (int)> chosen)
{
    // Menus otherwise take the framework's default look, not the editor's.
    menu.setLookAndFeel (&target.getLookAndFeel());
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (&target)
                             .withParentComponent (target.getTopLevelComponent());
    menu.showMenuAsync (options, [safe = juce::Component::SafePointer<juce::Component> (&target),
                                  chosen = std::move (chosen)] (int result) {
        // The menu is asynchronous, so target may be gone by now; chosen may refer to it and must
        // not run then.
        if (result != 0 && safe != nullptr && chosen)
            chosen (result);
    });
}

bool isMenuClick (const juce::MouseEvent& e)
{
    return e.mods.isPopupMenu() || e.mods.isCtrlDown();
}

LongPress::LongPress (std::function<void()> onLong) : onLongPress (std::move (onLong)) {}

LongPress::~LongPress()
{
    stopTimer();
}

void LongPress::start (const juce::MouseEvent& e)
{
    // Cleared for a mouse press too, so that fired() does not answer for an earlier touch.
    hasFired = false;
    stopTimer();
    if (e.source.isTouch() || e.source.isPen())
    {
        const auto* context = e.eventComponent != nullptr ? EditorContext::of (*e.eventComponent) : nullptr;
        clock = context != nullptr ? context->clock : &MsClock::system();
        pressedAt = clock->now();
        startTimer (longPressPollMs);
    }
}

void LongPress::moved (const juce::MouseEvent& e)
{
    if (isTimerRunning() && (float) e.getDistanceFromDragStart() > slackPixels)
        stopTimer();
}

void LongPress::cancel()
{
    stopTimer();
}

void LongPress::timerCallback()
{
    if (clock->now() - pressedAt < delayMs)
        return;
    // Stopped and marked before the callback, so that it runs once per press and already finds
    // fired() true.
    stopTimer();
    hasFired = true;
    if (onLongPress)
        onLongPress();
}

juce::CallOutBox& launchCallOut (std::unique_ptr<juce::Component> content, juce::Component& target)
{
    // With no parent the box sits on the desktop, hence the screen bounds. It deletes itself when
    // dismissed: callers don't own it.
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (content), target.getScreenBounds(), nullptr);
    handFocusBackWhenGone (box, target);
    if (auto* context = EditorContext::of (target))
        context->adoptPopup (box);
    return box;
}

} // namespace qx::fs::ui
