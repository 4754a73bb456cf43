/*
 * Checks the editor window as a whole: its size limits, canvas layout, page switching, manual
 * overlay, and what closing and reopening leave behind. Each test works on its own
 * EditorUnderTest, where e() is the editor and p() the processor, which lives on after close().
 * Several page checks go through onlyToggledTab, so that a tab and its page cannot disagree
 * unnoticed. Clicks made with triggerClick arrive through the message loop, so pumpMessages has to
 * run before their effect is checked.
 */
#include "editor/support/EditorUnderTest.h"
#include "editor/panel/Assets.h"
#include "editor/widgets/Channels.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>

using vorel::test::EditorUnderTest;
using vorel::test::pumpMessages;

namespace
{
// Holds the tab's toggle state and the page's own visible flag against the same condition; the
// first mismatch of either gives false. For page 2, tab 2 must be on and page 2 visible, and every
// other tab off with its page hidden.
bool onlyToggledTab (VORELEditor& e, int page)
{
    for (int i = 0; i < VORELEditor::numPages; ++i)
        if (e.tabs[(size_t) i].getToggleState() != (i == page) || e.pages[(size_t) i]->isVisible() != (i == page))
            return false;
    return true;
}
} // namespace

TEST (EditorWindow, OpensAsTheProcessorsEditorOnThePlayPageAtFourFifths)
{
    EditorUnderTest t;
    auto& e = t.e();

    EXPECT_EQ (t.p().getActiveEditor(), &e);
    EXPECT_EQ (e.getWidth(), 1280);
    EXPECT_EQ (e.getHeight(), 792);
    // The 1600 by 990 canvas is scaled as a whole: 1600 * 0.8 = 1280 and 990 * 0.8 = 792, the size
    // checked above.
    EXPECT_FLOAT_EQ (e.backdrop.getTransform().mat00, 0.8f);
    EXPECT_FLOAT_EQ (e.backdrop.getTransform().mat11, 0.8f);
    EXPECT_TRUE (e.isResizable());

    auto* limits = e.getConstrainer();
    ASSERT_NE (limits, nullptr);
    EXPECT_EQ (limits->getMinimumWidth(), 800);
    EXPECT_EQ (limits->getMinimumHeight(), 495);
    // At most 140 %, and never taller than the screen's free area.
    EXPECT_LE (limits->getMaximumWidth(), 2240);
    EXPECT_EQ (limits->getMaximumHeight(), (int) std::lround (limits->getMaximumWidth() * 990.0 / 1600.0));
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
    {
        EXPECT_LE (limits->getMaximumHeight(), display->userArea.getHeight());
        // At 140 % the window is 2240 by 1386, so a free area of 2250 by 1400 has room for it and
        // the maximum must be reached exactly. On a smaller screen only the upper bounds and the
        // ratio are checked.
        if (display->userArea.getHeight() >= 1400 && display->userArea.getWidth() >= 2250)
        {
            EXPECT_EQ (limits->getMaximumWidth(), 2240);
        }
    }
    else
    {
        EXPECT_EQ (limits->getMaximumWidth(), 2240);
    }
    EXPECT_DOUBLE_EQ (limits->getFixedAspectRatio(), 1600.0 / 990.0);

    EXPECT_EQ (e.currentPage, 0);
    EXPECT_TRUE (onlyToggledTab (e, 0));
    EXPECT_EQ (e.rack.litButton, "play");
    EXPECT_TRUE (e.statusText.isEmpty());
    EXPECT_EQ (e.statusUntil, 0u);
}

TEST (EditorWindow, CanvasLayoutFollowsThePanelPhoto)
{
    EditorUnderTest t;
    auto& e = t.e();
    const auto& assets = qx::fs::ui::Assets::get();
    const int rack = (int) std::lround (assets.height * 1600.0 / assets.width);

    EXPECT_EQ (e.backdrop.getBounds(), juce::Rectangle<int> (0, 0, 1600, 990));
    EXPECT_EQ (e.rack.getBounds(), juce::Rectangle<int> (0, 0, 1600, rack));
    const juce::StringArray captions { "Play", "Voice", "Operator", "Common", "Fseq", "Perform", "Effects", "Utility" };
    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (e.tabs[(size_t) i].getButtonText(), captions[i]);
        EXPECT_EQ (e.tabs[(size_t) i].getBounds(), juce::Rectangle<int> (16 + 108 * i, rack + 6, 104, 28));
        // What lies above is taken off the height, so the pages end at 908 however tall the rack
        // is, 24 above the keyboard.
        EXPECT_EQ (e.pages[(size_t) i]->getBounds(), juce::Rectangle<int> (0, rack + 40, 1600, 908 - rack - 40));
        EXPECT_EQ (e.pages[(size_t) i]->getParentComponent(), &e.backdrop);
    }
    EXPECT_EQ (e.manualButton.getBounds(), juce::Rectangle<int> (1480, rack + 6, 104, 28));
    EXPECT_EQ (e.keyboard.getBounds(), juce::Rectangle<int> (0, 932, 1600, 58));
    EXPECT_EQ (e.keyboard.lowNote, 36);
    EXPECT_EQ (e.keyboard.octaves, 5);
}

TEST (EditorWindow, ShowPageClampsTogglesOneTabAndLightsItsModeButton)
{
    struct Case
    {
        int asked, shown;
        const char* lit;
    };
    // Pages out of range go to the nearest end, -3 to 0 and 12 to 7. Pages 1 to 3 share one lit
    // button, and the last row has to come back from page 7 to page 0.
    const Case cases[] { { -3, 0, "play" },    { 1, 1, "voice" },   { 2, 2, "voice" },  { 3, 3, "voice" },
                         { 4, 4, "search" },   { 5, 5, "perform" }, { 6, 6, "effect" }, { 12, 7, "util" },
                         { 0, 0, "play" } };
    EditorUnderTest t;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.asked);
        t.e().showPage (c.asked);
        EXPECT_EQ (t.e().currentPage, c.shown);
        EXPECT_TRUE (onlyToggledTab (t.e(), c.shown));
        EXPECT_EQ (t.e().rack.litButton, c.lit);
    }
}

TEST (EditorWindow, TabClickShowsItsPage)
{
    EditorUnderTest t;
    for (int i : { 6, 2, 0 })
    {
        t.e().tabs[(size_t) i].triggerClick();
        pumpMessages();
        EXPECT_EQ (t.e().currentPage, i);
    }
}

TEST (EditorWindow, PageSwitchTakesTheCursorMarkOffEveryField)
{
    EditorUnderTest t;
    auto& e = t.e();
    for (int page : { 1, 3 })
        vorel::test::ensureCursorStops (*e.pages[(size_t) page], 3);
    e.showPage (3);
    e.moveCursor (2);
    // A mark left on a field that has since been hidden, and one on another page.
    e.pages[3]->cursorFields()[0]->cursorMark = true;
    e.pages[3]->cursorFields()[0]->setVisible (false);
    e.pages[1]->fields.front()->cursorMark = true;

    e.showPage (5);

    EXPECT_EQ (e.cursorIndex, 0);
    // Goes through the whole field list of every page, because the marks were left on a hidden
    // field and on a page that was not shown.
    for (auto* page : e.pages)
        for (auto& field : page->fields)
            EXPECT_FALSE (field->cursorMark) << field->field.label;
}

TEST (EditorWindow, OperatorRowOfTheVoicePageShowsThatOperator)
{
    struct Case
    {
        int op;
        bool unvoiced;
        int shownOp;
    };
    EditorUnderTest t;
    auto& e = t.e();
    // Operators count from 0 to 7 here, so 9 becomes 7 and -2 becomes 0. The flag changes from row
    // to row, so one left over from the row before would fail.
    for (const auto& c : { Case { 5, true, 5 }, Case { 9, false, 7 }, Case { -2, true, 0 } })
    {
        SCOPED_TRACE (c.op);
        // Without this the page 2 left by the round before would satisfy the check by itself.
        e.showPage (1);
        e.voicePage.onOperator (c.op, c.unvoiced);
        EXPECT_EQ (e.currentPage, 2);
        EXPECT_EQ (e.operatorPage.selectedOp, c.shownOp);
        EXPECT_EQ (e.operatorPage.showUnvoiced, c.unvoiced);
        EXPECT_TRUE (onlyToggledTab (e, 2));
        EXPECT_EQ (e.rack.litButton, "voice");
    }
}

TEST (EditorWindow, ManualCoversTheWholeEditorAndFollowsItsSize)
{
    EditorUnderTest t;
    auto& e = t.e();

    e.manualButton.triggerClick();
    pumpMessages();
    ASSERT_NE (e.manual.view, nullptr);
    // A child of the editor and not of the scaled backdrop, so its bounds are window pixels: 800
    // by 495 below, not 1600 by 990.
    EXPECT_EQ (e.manual.view->getParentComponent(), &e);
    EXPECT_EQ (e.manual.view->getBounds(), e.getLocalBounds());
    EXPECT_EQ (e.manual.view->theme.accent, juce::Colour (0xffa9c83c));

    e.setSize (800, 495);
    EXPECT_EQ (e.manual.view->getBounds(), juce::Rectangle<int> (0, 0, 800, 495));

    e.manualButton.triggerClick();
    pumpMessages();
    EXPECT_EQ (e.manual.view, nullptr);
}

TEST (EditorWindow, EscapeOrTheManualsOwnCloseButtonClosesIt)
{
    EditorUnderTest t;
    auto& e = t.e();
    // Needs the manual closed at the start, as the button toggles it: had the first gesture left
    // it open, the second call's click would close it and the result would be false.
    const auto closeBy = [&e] (const std::function<void (qx::manual::ManualView&)>& gesture) {
        e.manualButton.triggerClick();
        pumpMessages();
        if (e.manual.view == nullptr)
            return false;
        gesture (*e.manual.view);
        pumpMessages();
        return e.manual.view == nullptr;
    };

    EXPECT_TRUE (closeBy ([] (qx::manual::ManualView& v) { v.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); }));
    EXPECT_TRUE (closeBy ([] (qx::manual::ManualView& v) { v.closeButton.triggerClick(); }));
}

TEST (EditorWindow, ClosingHandsBackEverythingItInstalled)
{
    EditorUnderTest t;
    EXPECT_TRUE (t.p().onPresetLoaded && t.p().onVoiceChanged && t.p().onFseqChanged && t.p().onStatus);
    EXPECT_TRUE (t.e().channels.help && t.e().channels.lcd);

    t.close();

    EXPECT_FALSE (t.p().onPresetLoaded || t.p().onVoiceChanged || t.p().onFseqChanged || t.p().onStatus);
    EXPECT_EQ (t.p().getActiveEditor(), nullptr);
    // Notifications with nobody listening do nothing.
    t.p().setStatus ("after the editor");
    t.p().setCurrentProgram (1);
}

TEST (EditorWindow, EveryReopenedEditorStartsAfresh)
{
    EditorUnderTest t;
    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE (round);
        // Fetched anew each round, since close() and open() below replace the editor.
        auto& e = t.e();
        EXPECT_EQ (e.currentPage, 0);
        EXPECT_EQ (e.cursorIndex, 0);
        EXPECT_TRUE (e.statusText.isEmpty());
        EXPECT_TRUE (e.helpText.isEmpty());
        EXPECT_EQ (e.manual.view, nullptr);

        // Twenty rounds leave each page behind at least twice, and click the manual open in rounds
        // 0, 5, 10 and 15.
        e.showPage (round % 8);
        t.p().setStatus ("round " + juce::String (round));
        qx::fs::ui::showHelp (e.keyboard, "hover");
        if (round % 5 == 0)
            e.manualButton.triggerClick();
        pumpMessages (5);

        t.close();
        t.open();
    }
}

TEST (EditorWindow, ClosingWhileAnAnalysisRunsLeavesItsReportToTheProcessor)
{
    // Declared before the editor and so destroyed after it: the recording's folder outlasts the
    // processor that analyzes it.
    qx::fs::test::TempFolder folder;
    const auto take = vorel::test::writeRecording (folder.dir.getChildFile ("take.wav"));

    EditorUnderTest t;
    t.e().filesDropped ({ take.getFullPathName() }, 10, 10);
    EXPECT_EQ (t.e().currentPage, 4);
    ASSERT_TRUE (t.p().analyzing.load());
    t.close();

    EXPECT_TRUE (vorel::test::waitForAnalysis (t.p()));
    EXPECT_FALSE (t.p().getStatusMessage().startsWith ("Analyzing")) << t.p().getStatusMessage();

    t.open();
    // The processor's status message is from before this editor opened, so the editor must not
    // show it.
    EXPECT_TRUE (t.e().statusText.isEmpty());
}
