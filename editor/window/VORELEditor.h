#pragma once

#include "editor/widgets/ClickAway.h"
#include "editor/widgets/EditorContext.h"
#include "editor/window/EditorSizeLimits.h"
#include "editor/window/HostWindowOrder.h"
#include "editor/widgets/KeyboardStrip.h"
#include "editor/widgets/LookAndFeelFs.h"
#include "editor/panel/RackView.h"
#include "manual/ManualHost.h"
#include "editor/pages/CommonPage.h"
#include "editor/pages/EffectsPage.h"
#include "editor/pages/FseqPage.h"
#include "editor/pages/OperatorPage.h"
#include "editor/pages/PerformPage.h"
#include "editor/pages/PlayPage.h"
#include "editor/pages/UtilityPage.h"
#include "editor/pages/VoicePage.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>

class VORELProcessor;

// The instrument's editor: the front panel, the page tabs, eight pages, the
// status row and the keyboard strip on one canvas of 1600 x 990 units that is
// scaled as a whole to the window, with the manual laid over everything when
// it is open. It pulls what the audio thread publishes through its timers and
// hears from the processor through four notifications; files dropped on it go
// to the sysex import or the analysis of recordings. The help line and the
// LCD flashes of the widgets inside it come through its own channels.
// Message thread only.
class VORELEditor : public juce::AudioProcessorEditor,
                    public juce::FileDragAndDropTarget,
                    public juce::Timer,
                    public qx::fs::ui::EditorContext
{
public:
    static constexpr int canvasWidth = 1600;
    static constexpr int canvasHeight = 990;
    static constexpr int numPages = 8;
    static constexpr juce::uint32 canvasColour = 0xff11161c; // behind everything

    // The canvas; the editor paints it through onPaint.
    class Backdrop : public juce::Component
    {
    public:
        void paint (juce::Graphics& g) override
        {
            if (onPaint)
                onPaint (g);
        }

        std::function<void (juce::Graphics&)> onPaint;
    };

    explicit VORELEditor (VORELProcessor& p);
    ~VORELEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    // Every drop is taken: one without a file VOREL reads says which it reads.
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    // While a file the editor opens hovers over it, it shows a drop target.
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    void paintOverChildren (juce::Graphics&) override;
    // Every press and wheel turn inside the editor (it listens to all its
    // children) is the user's next action: a shown warning ends.
    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    // The status row's 4 Hz timer.
    void timerCallback() override;

    // Shows one page (clamped to 0 to 7), toggles its tab, lights its mode
    // button on the panel and takes the cursor mark off every field.
    void showPage (int page);
    // A data-entry knob (0 operator, 1 page, 2 cursor, 3 value) or the VALUE
    // buttons turned by delta steps.
    void onDataKnob (int knob, int delta);
    // Moves the data-entry cursor over the current page's fields.
    void moveCursor (int delta);

    // The colours of the manual over the editor.
    static const qx::manual::Theme& manualTheme();
    // Per page, the id of the front-panel mode button lit while it shows.
    static const juce::StringArray& modeButtons();
    // The right side of the status row: sounding voices and CPU load (1 = all).
    static juce::String meterText (int voices, float cpuLoad);
    // What the standalone's status row says while no audio device runs.
    static juce::String noAudioText();

    VORELProcessor& proc;
    qx::fs::ui::LookAndFeelFs lnf;
    Backdrop backdrop;
    qx::fs::ui::RackView rack;
    qx::fs::ui::PlayPage playPage;
    qx::fs::ui::VoicePage voicePage;
    qx::fs::ui::OperatorPage operatorPage;
    qx::fs::ui::CommonPage commonPage;
    qx::fs::ui::FseqPage fseqPage;
    qx::fs::ui::PerformPage performPage;
    qx::fs::ui::EffectsPage effectsPage;
    qx::fs::ui::UtilityPage utilityPage;
    qx::fs::ui::KeyboardStrip keyboard;
    std::array<juce::TextButton, numPages> tabs;
    std::array<qx::fs::ui::Page*, numPages> pages {};
    juce::TooltipWindow tooltip;
    int currentPage = 0;
    int cursorIndex = 0;
    juce::String helpText;
    juce::String statusText;
    juce::uint32 statusUntil = 0; // on proc.clock; 0 = no message
    bool statusFailure = false;   // the message tells of a failure
    juce::String warningText;     // why an edit was refused, or a failure told while no
                                  // editor was open; until the next action
    juce::Time warningPress;      // the last mouse press when the warning came
    bool audioRunning = false;    // blocks come: the live views show what they publish
    bool audioStopped = false;    // the standalone's audio device does not run
    float lastCpu = -1.0f;
    int lastVoices = -1;
    bool dropTarget = false; // a droppable file hovers over the editor
    juce::TextButton manualButton;
    qx::manual::ManualHost manual;
    int rackHeight = 148, tabTop = 148, pageTop = 188, statusTop = 908, keysTop = 932;
    HostWindowOrder windowOrder { *this };
    // A press outside the value being typed confirms it, as Return does.
    qx::fs::ui::ClickAwayEndsTyping typingEnds { *this };
    qx::fs::ui::EditorSizeLimits sizeLimits { *this };

private:
    // Status row, help line and notifications (EditorStatus.cpp).
    void paintCanvas (juce::Graphics&);
    void repaintStatusRow();
    void setHelp (const juce::String& text);
    void setWarning (const juce::String& text);
    void endWarning (const juce::MouseEvent& e);
    void presetLoaded();
    void voiceChanged();
    void fseqChanged();
    void statusChanged();
    // What the status row says as the editor opens.
    void showOpeningStatus();

    // Front-panel commands and LCD texts (PanelCommands.cpp, LcdTexts.cpp).
    void panelButton (const juce::String& id);
    void stepProgram (int delta);
    void markCursor (qx::fs::ui::NumField& field);
    // What the cursor, value and enter keys say on a page without fields.
    void showNoFields();
    juce::String lcdLine1() const;
    juce::String lcdLine2() const;

    void jumpToOperator (int op, bool unvoiced);
    void toggleManual();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VORELEditor)
};
