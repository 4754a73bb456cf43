#include "editor/widgets/Channels.h"

#include <gtest/gtest.h>

using namespace qx::fs::ui;

TEST (Channels, ReachTheInstalledSinksAndNothingWhenEmpty)
{
    auto& bus = Bus::get();
    ASSERT_EQ (&bus, &Bus::get());
    ASSERT_FALSE (bus.help);
    ASSERT_FALSE (bus.lcd);

    // Before anyone listens: nothing happens and nothing is kept.
    showHelp ("early");
    showLcd ("Early", "1");

    juce::StringArray seen;
    bus.help = [&] (const juce::String& text) { seen.add ("help:" + text); };
    bus.lcd = [&] (const juce::String& title, const juce::String& text) { seen.add ("lcd:" + title + "=" + text); };
    showHelp ("Level: operator output");
    showHelp ({});
    showLcd ("Level", "99");
    EXPECT_EQ (seen, juce::StringArray ({ "help:Level: operator output", "help:", "lcd:Level=99" }));

    // After the front panel and the editor emptied them.
    bus.help = nullptr;
    bus.lcd = nullptr;
    showHelp ("late");
    showLcd ("Late", "2");
    EXPECT_EQ (seen.size(), 3);
}
