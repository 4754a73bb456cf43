#include "VORELEditor.h"

#include "processor/VORELProcessor.h"

#include <cmath>

// The side of the editor that reacts to the world outside it: the canvas with
// its status row, the help line and the processor's four notifications.

namespace
{
constexpr juce::uint32 meterTextColour = qx::fs::ui::col::faint;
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
    const bool messageCurrent = juce::Time::getMillisecondCounter() < statusUntil;
    g.setFont (font (12.5f, false));
    g.setColour (juce::Colour (messageCurrent ? col::green : col::dim));
    g.drawText (messageCurrent ? statusText : helpText, textX, statusTop, leftWidth, rowHeight,
                juce::Justification::centredLeft, true);

    g.setColour (juce::Colour (meterTextColour));
    g.drawText (meterText (proc.activeVoices.load(), proc.cpuLoad.load()), textX, statusTop, canvasWidth - 2 * textX, rowHeight, juce::Justification::centredRight, true);
}

juce::String VORELEditor::meterText (int voices, float cpuLoad)
{
    // Built at every paint.
    return juce::String (voices) + (voices == 1 ? " voice" : " voices") + "   CPU " + juce::String (cpuLoad * 100.0, 1)
           + " %";
}

void VORELEditor::repaintStatusRow()
{
    backdrop.repaint (0, statusTop, canvasWidth, rowHeight);
}

void VORELEditor::timerCallback()
{
    const float cpu = proc.cpuLoad.load();
    const int voices = proc.activeVoices.load();
    const auto now = juce::Time::getMillisecondCounter();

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
    statusText = proc.getStatusMessage();
    statusUntil = juce::Time::getMillisecondCounter() + messageMs;
    repaintStatusRow();
    rack.flashLine (statusText);
}
