/*
 * Tells the user about preset files left out of the list: as a status note, as hover help and as a
 * menu of disabled lines. The button sorts each press into a click or a menu press; once menuPress
 * is set, drags and the release are kept from the base button, so opening the menu does not also
 * filter.
 */
#include "UnlistedPresets.h"

#include "editor/widgets/Channels.h"
#include "processor/VORELProcessor.h"

namespace qx::fs::ui
{

namespace
{

juce::String notListed (int count)
{
    return (count == 1 ? juce::String ("1 preset file") : juce::String (count) + " preset files") + " not listed";
}

} // namespace

juce::String unlistedPresetsNote (int count)
{
    return notListed (count) + ": right-click \"User\" on the Play page for which and why";
}

void showUnlistedPresets (const VORELProcessor& proc, juce::Component& target)
{
    const auto unlisted = proc.copyUnreadablePresets();
    if (unlisted.isEmpty())
        return;
    juce::PopupMenu menu;
    menu.addSectionHeader ("Preset files not listed, and why");
    // Lines to read, not choices.
    for (int i = 0; i < unlisted.size(); ++i)
        menu.addItem (i + 1, unlisted[i], false);
    // The callback is empty because every line is disabled.
    showMenu (std::move (menu), target, [] (int) {});
}

UserFilterButton::UserFilterButton (const VORELProcessor& processor, const juce::String& caption)
    : juce::TextButton (caption), proc (processor)
{
}

void UserFilterButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::TextButton::mouseEnter (e);
    if (const int n = proc.copyUnreadablePresets().size(); n > 0)
        showHelp (*this, getButtonText() + ": the presets you saved; " + notListed (n)
                             + " from their folder: right-click here for which and why");
}

void UserFilterButton::mouseExit (const juce::MouseEvent& e)
{
    juce::TextButton::mouseExit (e);
    // An empty text takes the help away again.
    showHelp (*this, {});
}

void UserFilterButton::mouseDown (const juce::MouseEvent& e)
{
    longPress.cancel();
    // Set anew at each press, so the mark of an earlier long touch does not swallow this click.
    menuPress = isMenuClick (e);
    if (menuPress)
    {
        showUnlistedPresets (proc, *this);
        return;
    }
    juce::TextButton::mouseDown (e);
    longPress.start (e);
}

void UserFilterButton::mouseDrag (const juce::MouseEvent& e)
{
    longPress.moved (e);
    if (! menuPress)
        juce::TextButton::mouseDrag (e);
}

void UserFilterButton::mouseUp (const juce::MouseEvent& e)
{
    // A release before the delay ends the wait, so a short touch stays a click.
    longPress.cancel();
    if (! menuPress)
        juce::TextButton::mouseUp (e);
}

} // namespace qx::fs::ui
