#include "editor/support/EditorUnderTest.h"
#include "editor/support/LockCounter.h"
#include "editor/support/MenuProbe.h"
#include "editor/support/Mouse.h"
#include "editor/widgets/ParamControl.h"
#include "support/XDesktop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>
#include <unistd.h>

// Two instances of the instrument with both editors open, as a DAW shows two
// tracks: each editor keeps its help line and its LCD flashes to itself, and
// closing one leaves the other as it was. And what the editor must never do
// to the audio thread, nor leave behind when it closes.

using namespace vorel::test;

namespace
{

juce::Component* firstParamControl (juce::Component& root)
{
    for (auto* child : root.getChildren())
    {
        if (dynamic_cast<qx::fs::ui::ParamControl*> (child) != nullptr)
            return child;
        if (auto* found = firstParamControl (*child))
            return found;
    }
    return nullptr;
}

bool flashing (EditorUnderTest& t)
{
    return t.p().clock.now() < t.e().rack.flashUntil;
}

// The locks one "audio thread" takes over 16 blocks while a mapped
// controller (CC 74, cutoff) and host automation (resonance) move
// parameters, as a host's audio callback would run them.
size_t audioThreadLocks (VORELProcessor& p)
{
    auto* resonance = p.apvts.getParameter ("resonance");
    size_t locks = 0;
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        // One block first: the controller and the automation then find
        // everything as every later block does.
        p.processBlock (buffer, midi);
        ScopedLockCount count;
        for (int block = 0; block < 16; ++block)
        {
            midi.clear();
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, 10 + 7 * block), 0);
            resonance->setValueNotifyingHost ((float) block / 16.0f);
            p.processBlock (buffer, midi);
        }
        locks = count.locks();
    });
    audio.join();
    return locks;
}

// What the framework writes to standard error (its assertion reports) while
// `run` runs.
template <typename Run>
std::string standardErrorOf (Run&& run)
{
    std::fflush (stderr);
    const int saved = dup (2);
    FILE* capture = std::tmpfile();
    dup2 (fileno (capture), 2);
    run();
    std::fflush (stderr);
    dup2 (saved, 2);
    close (saved);
    std::string text;
    std::rewind (capture);
    for (int c; (c = std::fgetc (capture)) != EOF;)
        text += (char) c;
    std::fclose (capture);
    return text;
}

int callOutBoxesOnTheDesktop()
{
    int n = 0;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (dynamic_cast<juce::CallOutBox*> (desktop.getComponent (i)) != nullptr)
            ++n;
    return n;
}

} // namespace

TEST (TwoInstances, HelpAndFlashesStayInTheirOwnEditorAndOutliveTheOther)
{
    EditorUnderTest first, second;
    auto* firstControl = firstParamControl (first.e().effectsPage);
    auto* secondControl = firstParamControl (second.e().effectsPage);
    ASSERT_NE (firstControl, nullptr);
    ASSERT_NE (secondControl, nullptr);

    Mouse (first.e().keyboard).enter();
    EXPECT_EQ (first.e().helpText, "Keyboard: click lower on a key for a louder note");
    EXPECT_TRUE (second.e().helpText.isEmpty());

    Mouse (*firstControl).wheel (1.0f);
    EXPECT_TRUE (flashing (first));
    EXPECT_FALSE (flashing (second));

    Mouse (*secondControl).enter();
    EXPECT_TRUE (second.e().helpText.isNotEmpty());
    EXPECT_EQ (first.e().helpText, "Keyboard: click lower on a key for a louder note");

    // Closing the first leaves the second's channels working.
    first.close();
    Mouse (second.e().keyboard).enter();
    EXPECT_EQ (second.e().helpText, "Keyboard: click lower on a key for a louder note");
    Mouse (*secondControl).wheel (1.0f);
    EXPECT_TRUE (flashing (second));

    // And the other way round, with a fresh first editor.
    first.open();
    second.close();
    Mouse (first.e().keyboard).enter();
    EXPECT_EQ (first.e().helpText, "Keyboard: click lower on a key for a louder note");
}

TEST (TwoInstances, TheAudioThreadTakesNoLockMoreWithAnEditorOpen)
{
    // The Play and Perform pages and the panel show cutoff and resonance.
    EditorUnderTest t;
    t.p().prepareToPlay (48000.0, 256);
    auto* cutoff = t.p().apvts.getParameter ("cutoff");
    const float before = cutoff->getValue();

    const auto withEditor = audioThreadLocks (t.p());
    EXPECT_NE (cutoff->getValue(), before) << "the controller moved nothing";
    t.close();
    const auto withoutEditor = audioThreadLocks (t.p());
    EXPECT_EQ (withEditor, withoutEditor) << "an open editor makes the audio thread post messages or take locks";

    // What the count would see of a control that listened, as the
    // framework's parameter attachment does: a message posted per change.
    {
        juce::ParameterAttachment listening (*cutoff, [] (float) {});
        EXPECT_GT (audioThreadLocks (t.p()), withoutEditor);
    }

    // The controls still follow what the audio thread set, on their timers.
    t.open();
    auto* control = dynamic_cast<qx::fs::ui::ParamControl*> (firstParamControl (t.e().effectsPage));
    ASSERT_NE (control, nullptr);
    pumpMessages (120);
    std::thread audio ([&] { control->param->setValueNotifyingHost (1.0f - control->param->getValue()); });
    audio.join();
    const float moved = control->param->getValue();
    EXPECT_NE (control->lastPaintedValue, moved);
    EXPECT_TRUE (waitUntil ([&] { return control->lastPaintedValue == moved; }, 10000));
    EXPECT_EQ (control->lastPaintedValue, moved);
}

TEST (TwoInstances, ClosingWithAMenuOrTheAlgorithmPickerOpenLeavesNothingBehind)
{
    SKIP_UNLESS_X_DESKTOP(); // the call-out box is a window of its own
    EditorUnderTest t;
    t.e().showPage (6);
    auto* typeBox = dynamic_cast<qx::fs::ui::ParamControl*> (t.e().effectsPage.cols[0].type);
    ASSERT_NE (typeBox, nullptr);
    Mouse (*typeBox).down ({ 10, 20 });
    pumpMessages();
    ASSERT_NE (MenuProbe::openMenu (*t.e().getTopLevelComponent()), nullptr);

    const int boxesBefore = callOutBoxesOnTheDesktop();
    t.e().voicePage.pick();
    EXPECT_EQ (callOutBoxesOnTheDesktop(), boxesBefore + 1);

    const auto reported = standardErrorOf ([&] {
        t.close();
        pumpMessages (100);
    });
    EXPECT_EQ (reported.find ("Assertion"), std::string::npos) << reported;
    EXPECT_EQ (callOutBoxesOnTheDesktop(), boxesBefore);
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus()) << "a menu is still open";
}
