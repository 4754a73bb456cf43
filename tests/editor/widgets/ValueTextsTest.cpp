/*
 * Pins the exact texts shown for operator frequencies, MIDI notes and operator forms, by calling
 * the free functions that make them with plain values and no editor.
 */
#include "editor/widgets/LookAndFeelFs.h"

#include <gtest/gtest.h>

using namespace qx::fs::ui;

TEST (RatioText, RatioAndFixedFrequencies)
{
    struct Case
    {
        bool fixed;
        int coarse, fine;
        const char* text;
    };
    // A ratio is the coarse number, or 0.5 for zero, raised by fine hundredths: 31 x 2.27 is
    // 70.37. A fixed frequency doubles with each coarse step from 440 Hz at 16, and fine adds
    // 128ths of an octave: 440 x 2^(64/128) is 622.
    const Case cases[] {
        { false, 0, 0, "x0.50" },
        { false, 1, 0, "x1.00" },
        { false, 1, 27, "x1.27" },
        { false, 31, 127, "x70.37" },
        { true, 16, 0, "440 Hz" },
        { true, 17, 0, "880 Hz" },
        { true, 18, 0, "1.76 kHz" },
        { true, 9, 0, "3.44 Hz" },
        { true, 0, 0, "0.01 Hz" },
        { true, 16, 64, "622 Hz" },
    };
    for (const auto& c : cases)
    {
        qx::fs::VoicedOp op;
        op.fixed = c.fixed;
        op.coarse = c.coarse;
        op.fine = c.fine;
        EXPECT_EQ (ratioText (op), c.text) << c.coarse << " " << c.fine;
    }
}

TEST (NoteNames, SharpsAndOctavesFromMinusTwo)
{
    // Both ends are included. The octave is the note divided by 12, less 2: 60 gives 3.
    EXPECT_EQ (noteNames (21, 24), juce::StringArray ({ "A-1", "A#-1", "B-1", "C0" }));
    EXPECT_EQ (noteNames (60, 60), juce::StringArray ({ "C3" }));
    const auto all = noteNames (0, 127);
    ASSERT_EQ (all.size(), 128);
    EXPECT_EQ (all[0], "C-2");
    EXPECT_EQ (all[12], "C-1");
    EXPECT_EQ (all[61], "C#3");
    EXPECT_EQ (all[127], "G8");
}

TEST (FormNames, TheEightFormsInOrder)
{
    EXPECT_EQ (formNames(), juce::StringArray ({ "sine", "all1", "all2", "odd1", "odd2", "res1", "res2", "frmt" }));
}
