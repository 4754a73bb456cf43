#include "editor/support/ContextHost.h"
#include "editor/widgets/Channels.h"

#include <gtest/gtest.h>

using namespace qx::fs::ui;
using namespace vorel::test;

// Each widget reaches the channels of the editor it sits in, however deep;
// a widget outside any editor, or an editor whose sinks are empty, reports
// to nobody, and nothing is kept for later.
TEST (Channels, AWidgetReachesOnlyTheSinksOfTheEditorItSitsIn)
{
    ContextHost first, second;
    juce::Component page, widget, loose;
    first.addAndMakeVisible (page);
    page.addAndMakeVisible (widget);

    showHelp (loose, "nowhere");
    showLcd (loose, "Nowhere", "0");

    showHelp (widget, "Level: operator output");
    showHelp (widget, {});
    showLcd (widget, "Level", "99");
    showHelp (first, "the editor itself");
    EXPECT_EQ (first.help, juce::StringArray ({ "Level: operator output", "", "the editor itself" }));
    EXPECT_EQ (first.lcd, juce::StringArray ({ "Level=99" }));
    EXPECT_TRUE (second.help.isEmpty() && second.lcd.isEmpty());

    // Moved to the other editor, it reports there.
    second.addAndMakeVisible (page);
    showLcd (widget, "Cutoff", "+26");
    EXPECT_EQ (second.lcd, juce::StringArray ({ "Cutoff=+26" }));
    EXPECT_EQ (first.lcd.size(), 1);

    // Emptied sinks, as an editor leaves them when it goes.
    second.channels = {};
    showHelp (widget, "late");
    showLcd (widget, "Late", "2");
    EXPECT_TRUE (second.help.isEmpty());
    EXPECT_EQ (second.lcd.size(), 1);
}
