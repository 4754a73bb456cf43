#include "ManualTestSupport.h"

#include "manual/ManualHost.h"
#include "support/MessageLoop.h"

using qx::manual::ManualHost;

namespace
{
struct Editor
{
    Editor()
    {
        parent.setSize (1280, 792);
        parent.addAndMakeVisible (other);
        host.onOpenChanged = [this] (bool open) { heard.push_back (open); };
    }

    void open() { host.open (parent, manualtest::editorTheme()); }

    static void turnMessageLoop() { vorel::test::deliverPosted(); }

    manualtest::ScopedLocale locale { "en_US.UTF-8" };
    juce::Component parent, other;
    ManualHost host;
    std::vector<bool> heard;
};
} // namespace

TEST (ManualHost, OpensOnceOverTheWholeParentAndClosesAtOnce)
{
    Editor editor;
    editor.open();
    auto* view = editor.host.view.get();
    ASSERT_NE (view, nullptr);
    EXPECT_EQ (editor.parent.getChildComponent (editor.parent.getNumChildComponents() - 1), view);
    EXPECT_EQ (view->getBounds(), editor.parent.getLocalBounds());
    EXPECT_TRUE (view->isVisible());
    EXPECT_TRUE (view->onClose != nullptr);

    editor.open(); // ignored while open
    EXPECT_EQ (editor.host.view.get(), view);

    editor.host.close();
    EXPECT_EQ (editor.host.view, nullptr);
    EXPECT_EQ (editor.parent.getNumChildComponents(), 1);
    EXPECT_EQ (editor.heard, (std::vector<bool> { true, false }));

    editor.open(); // and again after closing
    EXPECT_NE (editor.host.view, nullptr);
}

TEST (ManualHost, TheViewersOwnCloseWaitsForTheMessageLoopAndHappensOnce)
{
    Editor editor;
    editor.open();
    auto& view = *editor.host.view;

    // Escape, then a click on the close button before the loop turns.
    view.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    manualtest::click (view, view.closeButton.getBounds().getCentre());
    EXPECT_NE (editor.host.view, nullptr); // not deleted inside its own handlers

    Editor::turnMessageLoop();
    EXPECT_EQ (editor.host.view, nullptr);
    EXPECT_EQ (editor.parent.getNumChildComponents(), 1);
    EXPECT_EQ (editor.heard, (std::vector<bool> { true, false }));
}

// Escape posts the close; the Manual button closes the viewer at once and
// opens a new one before the loop turns. The posted close belongs to the
// viewer that asked for it: the new one stays open.
TEST (ManualHost, ACloseStillQueuedLeavesAViewerOpenedSinceOpen)
{
    Editor editor;
    editor.open();
    editor.host.view->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    editor.host.close();
    editor.open();
    Editor::turnMessageLoop();
    EXPECT_NE (editor.host.view, nullptr) << "the new viewer was closed by the old one's Escape";
    EXPECT_EQ (editor.heard, (std::vector<bool> { true, false, true }));
}

TEST (ManualHost, ACloseStillQueuedWhenTheEditorGoesDoesNothing)
{
    {
        Editor editor;
        editor.open();
        editor.host.view->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    }
    Editor::turnMessageLoop(); // the posted close finds its host gone
    SUCCEED();
}

// A reader who switched languages finds the manual in that language when it
// opens again, also over an editor opened later, while the program runs.
TEST (ManualHost, ReopensInTheLanguageItWasClosedIn)
{
    {
        Editor editor;
        editor.open();
        ASSERT_NE (editor.host.view, nullptr);
        EXPECT_EQ (editor.host.view->language, "en");
        editor.host.view->setLanguage ("es");
        editor.host.close();
        editor.open();
        EXPECT_EQ (editor.host.view->language, "es");
        editor.host.view->setLanguage ("en");
        editor.host.close();
        editor.open();
        EXPECT_EQ (editor.host.view->language, "en");
        editor.host.view->setLanguage ("es");
        // The editor goes with the manual open.
    }
    Editor later;
    later.open();
    EXPECT_EQ (later.host.view->language, "es");
}
