/*
 * Assembles the instrument's window on a fixed 1600 x 990 canvas and scales that canvas as one
 * piece, so whatever is placed on it uses canvas units at any window size. The constructor wires
 * callbacks both ways: panel buttons, knobs and operator jumps come in, and the processor's
 * notifications and the help, LCD and warning channels are routed to the editor. Tabs and operator
 * jumps meet in showPage, which keeps currentPage, the visible page, the lit mode button and the
 * cursor marks in step. The destructor unhooks the processor and the channels before the members
 * those callbacks use go away.
 */
#include "VORELEditor.h"

#include "editor/panel/Assets.h"
#include "SnapshotHook.h"
#include "StandaloneSize.h"
#include "StandaloneWindowLimits.h"
#include "processor/VORELProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
// Canvas units, not window pixels. The eighth tab starts at 16 + 7 * 108 = 772 and ends at 876;
// the Manual button ends at 1584, 16 short of the canvas's right edge.
constexpr int tabY = 6, tabW = 104, tabH = 28, tabStep = 108, tabX0 = 16, manualX = 1480;
constexpr int minWidth = 800, maxWidth = 2240;
constexpr int pluginWidth = 1280;

// The height that keeps the canvas's proportion, rounded to a whole pixel: 1280 gives 1280 * 990 /
// 1600 = 792, and 800 gives 495.
int heightFor (int width)
{
    return (int) std::lround ((double) width * VORELEditor::canvasHeight / VORELEditor::canvasWidth);
}
} // namespace

VORELEditor::VORELEditor (VORELProcessor& p)
    : juce::AudioProcessorEditor (p),
      proc (p),
      rack (p),
      playPage (p),
      voicePage (p),
      operatorPage (p),
      commonPage (p),
      fseqPage (p),
      performPage (p),
      effectsPage (p),
      utilityPage (p),
      keyboard (p),
      tooltip (this, 600),
      manualButton ("Manual")
{
    static const char* const names[numPages] { "Play", "Voice", "Operator", "Common", "Fseq", "Perform", "Effects", "Utility" };

    setLookAndFeel (&lnf);

    backdrop.onPaint = [this] (juce::Graphics& g) { paintCanvas (g); };
    backdrop.setOpaque (true);
    addAndMakeVisible (backdrop);
    backdrop.setSize (canvasWidth, canvasHeight);

    // The panel keeps the photo's proportions across the canvas's width; the
    // tabs and the top of the page area follow it.
    const auto& assets = qx::fs::ui::Assets::get();
    // The two halvings cancel, leaving 1600 * height / width. This must be settled before the
    // pages get their bounds and before resized() places the tabs.
    rackHeight = (int) std::lround ((double) assets.height * 0.5 * canvasWidth / (assets.width * 0.5));
    tabTop = rackHeight;
    pageTop = rackHeight + 40;

    backdrop.addAndMakeVisible (rack);
    rack.setBounds (0, 0, canvasWidth, rackHeight);

    // Names, pages and modeButtons() are matched by index alone, so adding or moving a page means
    // changing all three; jumpToOperator also counts on the operator page staying at index 2.
    pages = { &playPage, &voicePage, &operatorPage, &commonPage, &fseqPage, &performPage, &effectsPage, &utilityPage };
    for (int i = 0; i < numPages; ++i)
    {
        auto& tab = tabs[(size_t) i];
        tab.setButtonText (names[i]);
        tab.onClick = [this, i] { showPage (i); };
        backdrop.addAndMakeVisible (tab);
        // Added hidden; showPage makes one of them visible.
        backdrop.addChildComponent (*pages[(size_t) i]);
        pages[(size_t) i]->setBounds (0, pageTop, canvasWidth, statusTop - pageTop);
    }

    backdrop.addAndMakeVisible (keyboard);
    backdrop.addAndMakeVisible (manualButton);
    manualButton.onClick = [this] { toggleManual(); };
    keyboard.setBounds (0, keysTop, canvasWidth, canvasHeight - keysTop);

    rack.onButton = [this] (const juce::String& id) { panelButton (id); };
    rack.onDataStep = [this] (int knob, int delta) { onDataKnob (knob, delta); };
    rack.lcdLine1 = [this] { return lcdLine1(); };
    rack.lcdLine2 = [this] { return lcdLine2(); };

    voicePage.onOperator = [this] (int op, bool unvoiced) { jumpToOperator (op, unvoiced); };

    channels.help = [this] (const juce::String& text) { setHelp (text); };
    channels.lcd = [this] (const juce::String& title, const juce::String& text) { rack.flash (title, text); };
    channels.warning = [this] (const juce::String& text) { setWarning (text); };
    clock = &proc.clock;
    addMouseListener (this, true);

    proc.onPresetLoaded = [this] { presetLoaded(); };
    proc.onVoiceChanged = [this] { voiceChanged(); };
    proc.onFseqChanged = [this] { fseqChanged(); };
    proc.onStatus = [this] { statusChanged(); };
    showOpeningStatus();
    qx::fs::ui::restoreStandaloneFolders (proc);

    showPage (0);
    for (auto* page : pages)
        page->refresh();
    rack.repaint();

    // Never taller than the screen: the keyboard strip would fall off it.
    // Both read before the limits below resize the editor, which the
    // standalone application would remember.
    const int widest = qx::fs::ui::widestOnScreen (minWidth, maxWidth);
    const bool standalone = proc.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
    const int width = standalone ? qx::fs::ui::standaloneOpeningWidth (minWidth, maxWidth) : std::min (pluginWidth, widest);
    if (standalone)
    {
        qx::fs::ui::fitStandaloneWindowWhenShown();
        qx::fs::ui::keepStandaloneTitleBarOnScreen();
    }
    sizeLimits.setSizeLimits (minWidth, heightFor (minWidth), widest, heightFor (widest));
    sizeLimits.setFixedAspectRatio ((double) canvasWidth / canvasHeight);
    setConstrainer (&sizeLimits);
    setResizable (true, true);
    // Runs resized(), which scales the canvas and places the tabs, so the panel height and the
    // children must be settled by now.
    setSize (width, heightFor (width));

    startTimerHz (4);

    qx::fs::ui::startSnapshotHook (*this);
}

VORELEditor::~VORELEditor()
{
    qx::fs::ui::keepStandaloneFolders (proc);
    // The processor outlives its editor and these lambdas hold a pointer to the editor, so a
    // notification left set would call into a deleted object.
    proc.onPresetLoaded = nullptr;
    proc.onVoiceChanged = nullptr;
    proc.onFseqChanged = nullptr;
    proc.onStatus = nullptr;
    channels.help = nullptr;
    channels.lcd = nullptr;
    channels.warning = nullptr;
    removeMouseListener (this);
    // An open menu or call-out box would outlive the look and feel it is
    // drawn with, and could still act on the pages.
    dismissPopups (lnf);
    // The look and feel is a member and is destroyed before the Component base, which must not
    // point at it by then.
    setLookAndFeel (nullptr);
}

const qx::manual::Theme& VORELEditor::manualTheme()
{
    static const qx::manual::Theme theme { juce::Colour (0xff15161a), juce::Colour (0xff1d1f24),
                                           juce::Colour (0xffe9e6df), juce::Colour (0xff9a968e),
                                           juce::Colour (0xffa9c83c), juce::Colour (0x22ffffff) };
    return theme;
}

// Indexed by page number. Voice, Operator and Common share one button, so the lit button alone
// does not tell which page is open.
const juce::StringArray& VORELEditor::modeButtons()
{
    static const juce::StringArray lit { "play", "voice", "voice", "voice", "search", "perform", "effect", "util" };
    return lit;
}

void VORELEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (canvasColour));
}

void VORELEditor::resized()
{
    // A host may force any size: the canvas keeps its proportion, as large as
    // fits, centred, and the editor's own fill paints the bands beside it.
    const float scale = std::min ((float) getWidth() / (float) canvasWidth, (float) getHeight() / (float) canvasHeight);
    const float x = ((float) getWidth() - scale * (float) canvasWidth) * 0.5f;
    const float y = ((float) getHeight() - scale * (float) canvasHeight) * 0.5f;
    // Scaling comes first, so the offsets are window pixels: a 1600 x 1200 window gives scale 1, x
    // 0 and y 105. Rounding them starts the canvas on a whole pixel.
    backdrop.setTransform (juce::AffineTransform::scale (scale).translated (std::round (x), std::round (y)));
    for (int i = 0; i < numPages; ++i)
        tabs[(size_t) i].setBounds (tabX0 + tabStep * i, tabTop + tabY, tabW, tabH);
    manualButton.setBounds (manualX, tabTop + tabY, tabW, tabH);
    // The manual lies on the editor itself, not on the canvas, so it takes window pixels and is
    // not scaled.
    if (manual.view != nullptr)
        manual.view->setBounds (getLocalBounds());
    if (proc.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
        qx::fs::ui::rememberStandaloneWidth (getWidth());
}

void VORELEditor::showPage (int page)
{
    currentPage = std::clamp (page, 0, numPages - 1);
    for (int i = 0; i < numPages; ++i)
    {
        pages[(size_t) i]->setVisible (i == currentPage);
        // No notification: a click message would run the tab's onClick and enter showPage again.
        tabs[(size_t) i].setToggleState (i == currentPage, juce::dontSendNotification);
    }
    pages[(size_t) currentPage]->refresh();

    // Every page loses its marks, so a field that has since turned hidden or
    // inactive cannot keep a stale outline.
    cursorIndex = 0;
    for (auto* each : pages)
        for (auto& field : each->fields)
            field->cursorMark = false;

    rack.litButton = modeButtons()[currentPage];
    rack.repaint();
}

// The operator and the voiced or unvoiced side are chosen and the fields rebuilt before the page
// shows, so that showPage refreshes and unmarks the new fields rather than the old ones.
void VORELEditor::jumpToOperator (int op, bool unvoiced)
{
    operatorPage.selectOp (op);
    operatorPage.showUnvoiced = unvoiced;
    operatorPage.rebuildFields();
    showPage (2);
}

void VORELEditor::toggleManual()
{
    if (manual.view != nullptr)
        manual.close();
    else
        manual.open (*this, manualTheme());
}
