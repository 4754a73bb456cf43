#include "editor/support/Imports.h"
#include "editor/support/Mouse.h"
#include "editor/support/AudioRuns.h"
#include "editor/support/EditorUnderTest.h"
#include "editor/support/Pictures.h"
#include "editor/support/WindowMouse.h"
#include "processor/SysexImport.h"
#include "editor/widgets/Channels.h"
#include "editor/window/FileDrop.h"
#include "support/SyxFixtures.h"
#include "support/XDesktop.h"

#include <gtest/gtest.h>

using vorel::test::EditorUnderTest;
using vorel::test::RepaintCounter;

// The status row, the help line, the processor's four notifications and
// files dropped on the editor.

namespace
{
constexpr int statusTop = 908;

// Whether the row's left side shows text in the message green (true) or in
// the dim grey of the help text (false); empty when it shows no text.
std::optional<bool> leftTextIsGreen (VORELEditor& e)
{
    const auto row = e.backdrop.createComponentSnapshot ({ 16, statusTop, 1308, 24 }, true, 1.0f);
    int green = 0, grey = 0;
    for (int y = 0; y < row.getHeight(); ++y)
        for (int x = 0; x < row.getWidth(); ++x)
        {
            const auto c = row.getPixelAt (x, y);
            if (c.getGreen() > c.getBlue() + 80 && c.getGreen() > c.getRed())
                ++green;
            else if (c.getBlue() > c.getRed() + 15 && c.getBrightness() > 0.35f)
                ++grey;
        }
    if (green == 0 && grey == 0)
        return std::nullopt;
    return green > grey;
}

// The colour of the row's left text: 'g' the green of success, 'a' the
// amber of a failure, 'd' the dim grey of the help; 0 for no text.
char leftTextColour (VORELEditor& e)
{
    const auto row = e.backdrop.createComponentSnapshot ({ 16, statusTop, 1308, 24 }, true, 1.0f);
    int green = 0, amber = 0, grey = 0;
    for (int y = 0; y < row.getHeight(); ++y)
        for (int x = 0; x < row.getWidth(); ++x)
        {
            const auto c = row.getPixelAt (x, y);
            if (c.getGreen() > c.getBlue() + 80 && c.getGreen() > c.getRed())
                ++green;
            else if (c.getRed() > c.getGreen() + 40 && c.getRed() > c.getBlue() + 80)
                ++amber;
            else if (c.getBlue() > c.getRed() + 15 && c.getBrightness() > 0.35f)
                ++grey;
        }
    if (green + amber + grey == 0)
        return 0;
    return green >= amber && green >= grey ? 'g' : (amber >= grey ? 'a' : 'd');
}

struct Status : testing::Test
{
    VORELEditor& e() { return t.e(); }
    VORELProcessor& p() { return t.p(); }

    // A field with a repaint counter on every page, and counters on the
    // panel and the canvas; all at zero.
    void watchRefreshes()
    {
        for (auto* page : e().pages)
        {
            auto* probe = page->addField (qx::fs::ui::pitchEgFields()[0], false);
            probe->setBounds (0, 0, 60, 40);
            pageProbes.push_back (&RepaintCounter::attachTo (*probe));
        }
        panel = &RepaintCounter::attachTo (e().rack);
        canvas = &RepaintCounter::attachTo (e().backdrop);
    }
    void resetCounts()
    {
        for (auto* probe : pageProbes)
            probe->count = 0;
        panel->count = canvas->count = 0;
        canvas->areas.clear();
    }
    std::vector<int> refreshedPages() const
    {
        std::vector<int> pages;
        for (size_t i = 0; i < pageProbes.size(); ++i)
            if (pageProbes[i]->count > 0)
                pages.push_back ((int) i);
        return pages;
    }

    EditorUnderTest t;
    std::vector<RepaintCounter*> pageProbes;
    RepaintCounter* panel = nullptr;
    RepaintCounter* canvas = nullptr;
};
} // namespace

TEST_F (Status, MessageShowsInGreenForFiveSecondsThenTheHelpComesBack)
{
    qx::fs::ui::showHelp (e().keyboard, "Level: output level of the operator");
    EXPECT_EQ (e().helpText, "Level: output level of the operator");
    EXPECT_EQ (leftTextIsGreen (e()), false);

    p().setStatus ("Imported 32 voices");
    EXPECT_EQ (e().statusText, "Imported 32 voices");
    EXPECT_EQ (e().statusUntil, p().clock.now() + 5000);
    EXPECT_EQ (leftTextIsGreen (e()), true);

    // A help text that comes while the message shows waits behind it.
    qx::fs::ui::showHelp (e().keyboard, "");
    EXPECT_EQ (leftTextIsGreen (e()), true);
    qx::fs::ui::showHelp (e().keyboard, "Cutoff");

    p().clock.advance (4999);
    e().timerCallback();
    EXPECT_NE (e().statusUntil, 0u);
    EXPECT_EQ (leftTextIsGreen (e()), true) << "a millisecond before its time runs out";
    p().clock.advance (2);
    e().timerCallback();
    EXPECT_EQ (e().statusUntil, 0u);
    EXPECT_EQ (leftTextIsGreen (e()), false);

    qx::fs::ui::showHelp (e().keyboard, "");
    EXPECT_EQ (leftTextIsGreen (e()), std::nullopt);
}

TEST_F (Status, FailuresLookDifferentFromSuccess)
{
    p().setStatus ("Voice saved: v.syx");
    EXPECT_EQ (leftTextColour (e()), 'g');
    p().setStatus ("Could not save v.syx: no permission to write in /x", true);
    EXPECT_EQ (leftTextColour (e()), 'a');
    vorel::test::savePicture (e().backdrop.createComponentSnapshot ({ 0, statusTop, 1600, 24 }, true, 1.0f), "status_failure", "window");
    p().setStatus ("Fseq saved: f.syx");
    EXPECT_EQ (leftTextColour (e()), 'g');

    // Unsaved edits lost to another program are a warning.
    p().setCurrentProgram (3);
    p().setValue ("cutoff", 10.0f);
    p().setCurrentProgram (4);
    EXPECT_TRUE (e().statusText.startsWith ("Unsaved changes to ")) << e().statusText;
    EXPECT_EQ (leftTextColour (e()), 'a');

    // Files the preset list leaves out are counted as a warning when the
    // editor opens, however many, with where to read which and why: the
    // row holds the whole sentence.
    t.close();
    t.p().unreadablePresets.clear();
    for (int i = 0; i < 40; ++i)
        t.p().unreadablePresets.add ("fifo" + juce::String (i) + ".json: not a regular file (a FIFO)");
    t.open();
    EXPECT_EQ (e().statusText, "40 preset files not listed: right-click \"User\" on the Play page for which and why");
    EXPECT_EQ (leftTextColour (e()), 'a');
    EXPECT_LT (qx::fs::ui::font (12.5f, false).getStringWidthFloat (e().statusText), 1308.0f);
    t.close();
    t.p().unreadablePresets = { "a.json: the file is empty" };
    t.open();
    EXPECT_EQ (e().statusText, "1 preset file not listed: right-click \"User\" on the Play page for which and why");
}

// A project opens before its editor: a word the instrument gave meanwhile
// (a saved voice it could not read, so Init Voice plays) is the first thing
// the editor that opens says, in the warning colour, and stays until the
// user's next action, however late the window opens. The LCD names what
// plays. A word an editor already showed is not shown again.
TEST_F (Status, AWordGivenWhileNoEditorWasOpenIsShownWhenOneOpens)
{
    VORELProcessor source;
    source.setCurrentProgram (20);
    juce::MemoryBlock blob;
    source.getStateInformation (blob);
    auto text = juce::String::createStringFromData (static_cast<const char*> (blob.getData()) + 8, (int) blob.getSize() - 9);
    text = text.replace ("voice=\"{", "voice=\"#");
    juce::MemoryBlock damaged;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (text), damaged);

    t.close();
    p().setStateInformation (damaged.getData(), (int) damaged.getSize());
    p().clock.advance (60000);
    t.open();
    const juce::String word = "Could not read the saved voice: it is damaged, so Init Voice plays";
    EXPECT_EQ (e().warningText, word);
    EXPECT_EQ (leftTextColour (e()), 'a');
    EXPECT_EQ (e().rack.lcdLine1(), "P--- Init Voice");
    vorel::test::savePicture (vorel::test::render (e()), "opening_warning", "window");
    p().clock.advance (60000);
    e().timerCallback();
    EXPECT_EQ (leftTextColour (e()), 'a') << "it lasts until the user acts";
    vorel::test::Mouse (e()).click ({ 400, 400 });
    EXPECT_TRUE (e().warningText.isEmpty());
    EXPECT_NE (leftTextColour (e()), 'a');

    // Shown once: the next editor opens without it.
    t.close();
    t.open();
    EXPECT_TRUE (e().warningText.isEmpty());
    EXPECT_NE (leftTextColour (e()), 'a');
}

// The standalone with no sound card: nothing processes, and the row says so
// (in place of the help) until a device runs.
TEST (StatusStandalone, NoAudioOutputIsNamedUntilBlocksRun)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    EditorUnderTest t;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    auto& e = t.e();
    ASSERT_EQ (t.p().wrapperType, juce::AudioProcessor::wrapperType_Standalone);

    e.timerCallback();
    EXPECT_TRUE (e.audioStopped) << "no block has come";
    EXPECT_EQ (leftTextColour (e), 'a');
    EXPECT_EQ (VORELEditor::noAudioText(), "No audio output: open Options > Audio/MIDI Settings");
    vorel::test::savePicture (e.createComponentSnapshot (e.getLocalBounds()), "standalone_no_audio", "window");

    // A message still shows over it for its five seconds.
    t.p().setStatus ("Voice saved: v.syx");
    EXPECT_EQ (leftTextColour (e), 'g');
    t.p().clock.advance (5001);
    e.timerCallback();
    EXPECT_EQ (leftTextColour (e), 'a');

    // A device that starts makes it go; one that stops brings it back.
    vorel::test::audioRuns (t.p());
    e.timerCallback();
    EXPECT_FALSE (e.audioStopped);
    EXPECT_NE (leftTextColour (e), 'a');
    vorel::test::audioPaused (t.p());
    e.timerCallback();
    EXPECT_TRUE (e.audioStopped);
}

TEST (StatusPlugin, AHostThatPausesProcessingIsNoMissingDevice)
{
    EditorUnderTest t;
    vorel::test::audioPaused (t.p());
    t.e().timerCallback();
    EXPECT_FALSE (t.e().audioStopped);
    EXPECT_FALSE (t.e().audioRunning) << "but nothing shows as playing";
}

TEST_F (Status, MessageFlashesItsFirst24CharactersOnTheLcd)
{
    const std::pair<juce::String, juce::String> cases[] {
        { "Imported 3 voices, 1 Fseq", "Imported 3 voices, 1 Fse" },
        { "No bulk in", "No bulk in              " },
    };
    for (const auto& [message, lcd] : cases)
    {
        p().setStatus (message);
        EXPECT_EQ (e().statusText, message);
        EXPECT_EQ (t.shownLine2(), lcd);
    }
}

TEST_F (Status, MetersReadVoicesAndLoadToOneDecimal)
{
    const std::tuple<int, float, const char*> cases[] {
        { 3, 0.0421f, "3 voices   CPU 4.2 %" },
        { 1, 0.0f, "1 voice   CPU 0.0 %" },
        { 0, 0.0f, "0 voices   CPU 0.0 %" },
        { 32, 1.0f, "32 voices   CPU 100.0 %" },
    };
    for (const auto& [voices, load, text] : cases)
        EXPECT_EQ (VORELEditor::meterText (voices, load), text);
}

TEST_F (Status, TimerRepaintsTheRowOnlyForAVisibleChange)
{
    watchRefreshes();
    const juce::Rectangle<int> row (0, statusTop, 1600, 24);
    struct Tick
    {
        float cpu;
        int voices;
        bool repaints;
    };
    const Tick ticks[] {
        { 0.0410f, 0, true },  // the first tick always draws
        { 0.0410f, 0, false },
        { 0.0425f, 0, false }, // moved by 0.0015
        { 0.0431f, 0, true },  // moved by 0.0021
        { 0.0431f, 2, true },
        { 0.0431f, 2, false },
    };
    e().lastCpu = -1.0f;
    e().lastVoices = -1;
    for (const auto& tick : ticks)
    {
        SCOPED_TRACE (juce::String (tick.cpu) + " " + juce::String (tick.voices));
        p().cpuLoad = tick.cpu;
        p().activeVoices = tick.voices;
        vorel::test::audioRuns (p());
        resetCounts();
        e().timerCallback();
        EXPECT_EQ (canvas->count > 0, tick.repaints);
    }

    // A message is repainted once more when its time has run out.
    p().setStatus ("done");
    resetCounts();
    e().timerCallback();
    EXPECT_EQ (canvas->count, 0);
    p().clock.advance (5001);
    vorel::test::audioRuns (p()); // the audio runs on meanwhile
    e().timerCallback();
    EXPECT_EQ (canvas->count, 1);
    e().timerCallback();
    EXPECT_EQ (canvas->count, 1);
}

TEST_F (Status, NotificationsRefreshTheirPagesAndThePanel)
{
    watchRefreshes();
    e().showPage (2);

    resetCounts();
    p().editVoiceWith ([] (qx::fs::VoiceData& v) {
        v.feedback = (v.feedback + 1) % 8;
        return true;
    });
    EXPECT_EQ (refreshedPages(), std::vector<int> { 2 });
    EXPECT_GT (panel->count, 0);

    resetCounts();
    p().setFseqFromLibrary (0);
    EXPECT_EQ (refreshedPages(), (std::vector<int> { 0, 4 }));

    resetCounts();
    p().setCurrentProgram (2);
    EXPECT_EQ (refreshedPages(), (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 7 }));
    EXPECT_GT (panel->count, 0);

    resetCounts();
    p().setStatus ("Fseq saved: take.syx");
    EXPECT_EQ (refreshedPages(), std::vector<int> {});
    EXPECT_NE (std::find (canvas->areas.begin(), canvas->areas.end(), juce::Rectangle<int> (0, statusTop, 1600, 24)),
               canvas->areas.end());
    EXPECT_EQ (e().statusText, "Fseq saved: take.syx");
}

// Every drop is taken, so that one without a file VOREL reads can say so;
// only a known kind shows the window as its target while it hovers.
TEST_F (Status, EveryDropIsTakenAndAKnownKindShowsTheTarget)
{
    const std::pair<juce::StringArray, bool> cases[] {
        { { "/a/bank.SYX" }, true },
        { { "/a/song.mid" }, true },
        { { "/a/TAKE.AIFF" }, true },
        { { "/a/take.aif" }, true },
        { { "/a/take.flac" }, true },
        { { "/a/take.ogg" }, true },
        { { "/a/take.mp3" }, true },
        { { "/a/take.bwf" }, true },
        { { "/a/notes.txt", "/a/take.wav" }, true },
        { { "/a/notes.txt" }, false },
        { { "/a/song.midi" }, false },
        { { "/a/wav" }, false },
    };
    for (const auto& [files, known] : cases)
    {
        SCOPED_TRACE (files.joinIntoString (" "));
        EXPECT_TRUE (e().isInterestedInFileDrag (files));
        e().fileDragEnter (files, 10, 10);
        EXPECT_EQ (e().dropTarget, known);
        e().fileDragExit (files);
    }
    EXPECT_FALSE (e().isInterestedInFileDrag ({}));
}

// While a file the editor takes hovers over the window, the whole window
// is framed in green; leaving or dropping takes the frame away.
TEST_F (Status, AHoveringFileOfAKnownKindShowsTheDropTarget)
{
    const auto edge = [this] {
        const auto image = vorel::test::render (e());
        return image.getPixelAt (1, image.getHeight() / 2);
    };
    const auto green = juce::Colour (qx::fs::ui::col::green);
    const auto before = edge();
    ASSERT_NE (vorel::test::argb (before), vorel::test::argb (green));

    e().fileDragEnter ({ "/a/take.wav" }, 10, 10);
    EXPECT_TRUE (e().dropTarget);
    EXPECT_EQ (vorel::test::argb (edge()), vorel::test::argb (green));
    vorel::test::savePicture (vorel::test::render (e()), "drop-target");

    e().fileDragExit ({ "/a/take.wav" });
    EXPECT_FALSE (e().dropTarget);
    EXPECT_EQ (vorel::test::argb (edge()), vorel::test::argb (before));

    // A kind the editor does not take shows nothing.
    e().fileDragEnter ({ "/a/notes.txt" }, 10, 10);
    EXPECT_FALSE (e().dropTarget);

    e().fileDragEnter ({ "/a/song.mid" }, 10, 10);
    e().filesDropped ({ "/a/missing-song.mid" }, 10, 10);
    EXPECT_FALSE (e().dropTarget);
}

TEST_F (Status, DroppedSysexIsImportedAndListedOnTheUtilityPage)
{
    qx::fs::test::TempFolder folder;
    const auto bank = folder.write ("bank.SYX", syxtest::concat (syxtest::voiceBulks (syxtest::bank (3))));
    const auto song = folder.write ("song.mid", syxtest::midiFileOf (syxtest::voiceBulks (syxtest::bank (2))));
    watchRefreshes();
    e().showPage (6);

    resetCounts();
    e().filesDropped ({ bank.getFullPathName() }, 100, 100);
    vorel::test::finishImports (p());
    EXPECT_EQ (e().currentPage, 6);
    EXPECT_EQ (p().copyImportedVoices().size(), 3u);
    EXPECT_EQ (p().getPresetName(), "Bank 0");
    EXPECT_GT (pageProbes[7]->count, 0);
    EXPECT_FALSE (e().statusText.isEmpty());
    EXPECT_EQ (e().statusText, p().getStatusMessage());
    EXPECT_EQ (t.shownLine2(), e().statusText.substring (0, 24).paddedRight (' ', 24));

    e().filesDropped ({ song.getFullPathName() }, 0, 0);
    vorel::test::finishImports (p());
    EXPECT_EQ (e().currentPage, 6);
    EXPECT_EQ (p().copyImportedVoices().size(), 2u);

    // A file far too large for a dump is refused at once, saying why.
    auto huge = syxtest::concat (syxtest::voiceBulks (syxtest::bank (1)));
    huge.resize ((size_t) qx::fs::syx::maxImportBytes + 1, 0);
    e().filesDropped ({ folder.write ("huge.syx", huge).getFullPathName() }, 0, 0);
    EXPECT_EQ (e().statusText, "huge.syx is too large to import (over 8 MB): not an FS1R dump");
    EXPECT_EQ (p().copyImportedVoices().size(), 2u);
}

TEST_F (Status, DroppedRecordingIsAnalysedOnTheFseqPage)
{
    qx::fs::test::TempFolder folder;
    const auto notes = folder.write ("notes.txt", { 'h', 'i' });
    const auto take = vorel::test::writeRecording (folder.dir.getChildFile ("take.wav"));
    p().setFseq (qx::fs::FseqData(), {});

    // The text file dragged along first is passed over.
    e().filesDropped ({ notes.getFullPathName(), take.getFullPathName() }, 0, 0);
    EXPECT_EQ (e().currentPage, 4);
    EXPECT_EQ (e().statusText, "Analyzing take.wav...");

    // A second recording while the first is analysed still shows the page.
    e().showPage (0);
    e().filesDropped ({ take.getFullPathName() }, 0, 0);
    EXPECT_EQ (e().currentPage, 4);

    ASSERT_TRUE (vorel::test::waitForAnalysis (p()));
    EXPECT_EQ (e().statusText, p().getStatusMessage());
    EXPECT_FALSE (p().copyCurrentFseq().frames.empty()) << e().statusText;
}

TEST_F (Status, DropWithoutAKnownKindSaysWhichKindsAreTaken)
{
    e().filesDropped ({ "/tmp/notes.txt", "/tmp/picture.png" }, 0, 0);
    EXPECT_EQ (e().statusText, "Nothing to open: drop a .syx, .mid, .wav, .bwf, .aiff, .aif, .flac, .ogg or .mp3 file");
    EXPECT_TRUE (p().isStatusFailure());
    EXPECT_FALSE (p().analyzing.load());
    EXPECT_EQ (e().currentPage, 0);

    // An empty drop says nothing at all.
    p().setStatus ("before");
    e().filesDropped ({}, 0, 0);
    EXPECT_EQ (e().statusText, "before");
}

// The drop as the window system hands it to the editor's window: the
// framework delivers it only to a component that takes it.
TEST_F (Status, ADropOfAnUnknownKindOnTheWindowNamesTheKindsRead)
{
    SKIP_UNLESS_X_DESKTOP();
    e().addToDesktop (0);
    e().setVisible (true);
    vorel::test::pumpMessages (50);
    auto* peer = e().getPeer();
    ASSERT_NE (peer, nullptr);

    juce::ComponentPeer::DragInfo drop;
    drop.files = { "/tmp/notes.txt" };
    drop.position = { 400, 500 };
    EXPECT_TRUE (peer->handleDragDrop (drop)) << "the window refused the drop";
    vorel::test::pumpMessages (50);
    EXPECT_TRUE (e().statusText.startsWith ("Nothing to open: drop a .syx, .mid, .wav")) << e().statusText;
    EXPECT_EQ (leftTextColour (e()), 'a');
    vorel::test::savePicture (vorel::test::render (e()), "drop_unknown_kind", "window");
    e().removeFromDesktop();
}

// Why a typed value was refused stays on the row in the warning colour: the
// hover help of the field, still under the mouse, does not hide it; the
// user's next press does, though not the press that moved the focus away and
// so refused the text.
TEST_F (Status, ARefusedTypedValueSaysWhyUntilTheNextAction)
{
    SKIP_UNLESS_X_DESKTOP();
    e().addToDesktop (0);
    e().setVisible (true);
    e().showPage (2); // Operator: voiced operator 1
    vorel::test::pumpMessages (50);
    qx::fs::ui::NumField* level = nullptr;
    for (auto& f : e().operatorPage.fields)
        if (f->field.label == "Level")
            level = f.get();
    ASSERT_NE (level, nullptr);
    const int before = level->value();
    vorel::test::WindowMouse mouse (e());

    level->openEditor();
    ASSERT_NE (level->textEditor, nullptr);
    level->textEditor->setText ("abc", false);
    level->textEditor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    vorel::test::pumpMessages (30); // the entry goes; the mouse is over the field again
    level->mouseEnter (vorel::test::Mouse (*level).event ({ 5, 5 }, 0));
    EXPECT_EQ (level->value(), before);
    EXPECT_EQ (e().warningText, "Level: \"abc\" is not a number: type one from 0 to 99");
    EXPECT_TRUE (e().helpText.startsWith ("Level")) << "the help arrived";
    EXPECT_EQ (leftTextColour (e()), 'a') << "the help hid the reason";
    vorel::test::savePicture (vorel::test::render (e()), "refused_typed_value", "window");

    mouse.click (mouse.centreOf (e().tabs[0]));
    EXPECT_TRUE (e().warningText.isEmpty());
    EXPECT_NE (leftTextColour (e()), 'a');

    // Typed text committed by a press elsewhere: that press does not end
    // the warning it caused, the one after it does.
    e().showPage (2);
    level->openEditor();
    ASSERT_NE (level->textEditor, nullptr);
    level->textEditor->setText ("x", false);
    if (! vorel::test::takeFocus (*level->textEditor))
        GTEST_SKIP() << "the display gives the window no keyboard focus";
    mouse.click (mouse.centreOf (e().tabs[3]));
    EXPECT_TRUE (e().warningText.startsWith ("Level: \"x\"")) << e().warningText;
    mouse.click (mouse.centreOf (e().tabs[2]));
    EXPECT_TRUE (e().warningText.isEmpty());
    e().removeFromDesktop();
}
