#include "VORELEditor.h"

#include "editor/pages/UnlistedPresets.h"
#include "processor/VORELProcessor.h"

#include <cmath>

// The side of the editor that reacts to the world outside it: the canvas with
// its status row, the help line and the processor's four notifications.

namespace
{
constexpr juce::uint32 meterTextColour = qx::fs::ui::col::faint;
constexpr juce::uint32 failureColour = 0xffef9a3c; // amber: a failure never looks like the green of success
constexpr juce::uint32 messageMs = 5000;
constexpr int rowHeight = 24;
constexpr int leftWidth = 1308;
constexpr int textX = 16;
} // namespace

void VORELEditor::paintCanvas (juce::Graphics& g)
{
    using namespace qx::fs::ui;

    g.fillAll (juce::Colour (canvasColour));
    g.setColour (juce::Colour (col::border));
    g.fillRect (0, pageTop - 1, canvasWidth, 1);

    // Unsigned, as the counter is: statusUntil = 0 is never current.
    // Success is green, a failure amber; so is a refused edit's reason, which
    // the help of the control still under the mouse must not hide; while the
    // standalone has no audio device that says so, in place of the help
    // text, until one runs.
    const bool messageCurrent = proc.clock.now() < statusUntil;
    juce::String text = helpText;
    juce::uint32 colour = col::dim;
    if (messageCurrent)
    {
        text = statusText;
        colour = statusFailure ? failureColour : col::green;
    }
    else if (warningText.isNotEmpty() || audioStopped)
    {
        text = warningText.isNotEmpty() ? warningText : noAudioText();
        colour = failureColour;
    }
    g.setFont (font (12.5f, false));
    g.setColour (juce::Colour (colour));
    g.drawText (text, textX, statusTop, leftWidth, rowHeight, juce::Justification::centredLeft, true);

    // While no audio runs nothing plays and nothing is spent on it.
    if (! audioRunning)
        return;
    g.setColour (juce::Colour (meterTextColour));
    g.drawText (meterText (proc.activeVoices.load(), proc.cpuLoad.load()), textX, statusTop, canvasWidth - 2 * textX, rowHeight, juce::Justification::centredRight, true);
}

juce::String VORELEditor::meterText (int voices, float cpuLoad)
{
    // Built at every paint.
    return juce::String (voices) + (voices == 1 ? " voice" : " voices") + "   CPU " + juce::String (cpuLoad * 100.0, 1)
           + " %";
}

juce::String VORELEditor::noAudioText()
{
    return "No audio output: open Options > Audio/MIDI Settings";
}

void VORELEditor::repaintStatusRow()
{
    backdrop.repaint (0, statusTop, canvasWidth, rowHeight);
}

void VORELEditor::timerCallback()
{
    const bool running = proc.isAudioRunning();
    const float cpu = running ? proc.cpuLoad.load() : 0.0f;
    const int voices = running ? proc.activeVoices.load() : 0;
    const auto now = proc.clock.now();

    // A host may pause processing as it likes; only the standalone's own
    // device standing still means there is no audio output to name.
    const bool stopped = ! running && proc.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
    if (running != audioRunning || stopped != audioStopped)
    {
        audioRunning = running;
        audioStopped = stopped;
        repaintStatusRow();
    }

    // A load that moved by 0.2 percentage points or less is not worth a repaint.
    const bool metersSame = std::abs (cpu - lastCpu) <= 0.002f && voices == lastVoices;
    if (metersSame && (statusUntil == 0 || now <= statusUntil))
        return;

    lastCpu = cpu;
    lastVoices = voices;
    if (statusUntil < now)
        statusUntil = 0;
    repaintStatusRow();
}

void VORELEditor::setHelp (const juce::String& text)
{
    helpText = text;
    repaintStatusRow();
}

void VORELEditor::setWarning (const juce::String& text)
{
    warningText = text;
    // The press that moved the focus away from a typed value may be what
    // refused it: that press is not yet the next action.
    warningPress = juce::Desktop::getInstance().getMainMouseSource().getLastMouseDownTime();
    repaintStatusRow();
}

void VORELEditor::endWarning (const juce::MouseEvent& e)
{
    if (warningText.isEmpty() || e.mouseDownTime == warningPress)
        return;
    warningText = {};
    repaintStatusRow();
}

void VORELEditor::mouseDown (const juce::MouseEvent& e)
{
    endWarning (e);
}

void VORELEditor::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails&)
{
    endWarning (e);
}

void VORELEditor::presetLoaded()
{
    for (auto* page : pages)
        page->refresh();
    rack.repaint();
}

void VORELEditor::voiceChanged()
{
    for (auto* page : pages)
        if (page->isVisible())
            page->refresh();
    rack.repaint();
}

void VORELEditor::fseqChanged()
{
    playPage.refresh();
    fseqPage.refresh();
}

void VORELEditor::statusChanged()
{
    // A notification that finds its message shown already (this editor
    // opened over it, or a later notification showed it) has nothing to add.
    if (! proc.isStatusUnseen())
        return;
    proc.markStatusSeen();
    warningText = {}; // a newer word replaces it
    statusText = proc.getStatusMessage();
    statusFailure = proc.isStatusFailure();
    statusUntil = proc.clock.now() + messageMs;
    repaintStatusRow();
    rack.flashLine (statusText);
}

void VORELEditor::showOpeningStatus()
{
    // A failure the processor told while no editor was open (a saved state
    // it could not read as the project opened) is this editor's first word,
    // in the warning colour, until the user's next action: it may be older
    // than the window. A success told meanwhile is past news.
    if (proc.isStatusUnseen() && proc.isStatusFailure())
    {
        proc.markStatusSeen();
        setWarning (proc.getStatusMessage());
        return;
    }

    // Files the preset list leaves out are counted once, when the editor
    // opens, with where to read which they are and why: the row has room
    // for a few names at most, and for five seconds.
    if (const int unlisted = proc.copyUnreadablePresets().size(); unlisted > 0)
        proc.setStatus (qx::fs::ui::unlistedPresetsNote (unlisted), true);
}
