/*
 * Drives the page that creates, picks, analyzes, imports and exports sequences, then compares the
 * processor's current sequence, the parameters, the status texts and the page's own controls with
 * what is expected. Each test builds its own Rig, which joins the page to a processor and gathers
 * the messages, so a test clears them before a step whose messages it wants to see alone. Analysis
 * and import are waited for with waitForAnalysis and finishImports before their results are read.
 * Whether the display is current is decided by comparing its pixels with those of a newly built
 * one.
 */
#include "editor/support/Imports.h"
#include "SyxPageRig.h"
#include "core/fs1r/FseqCodec.h"
#include "core/fs1r/SysexBulk.h"
#include "processor/SysexImport.h"
#include "core/fs1r/VowelSequence.h"
#include "editor/widgets/ParamBox.h"
#include "editor/widgets/ParamKnob.h"
#include "editor/pages/FseqPage.h"
#include "editor/pages/views/FseqView.h"
#include "support/SyntheticVoice.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

using namespace vorel::test;
using qx::fs::ui::FseqPage;

namespace
{

using Rig = SyxPageRig<FseqPage>;

// Writes a mono 16-bit recording of a synthetic vowel and returns the same file, so that the call
// can stand inside another. FileOutputStream appends to a file that exists, so the name has to be
// new in its folder. The writer is destroyed on return, which completes the header and closes the
// file before anyone reads it.
juce::File writeWav (const juce::File& file, double seconds)
{
    // The rate must equal the one given to the writer below, or the recording would play at
    // another length and pitch.
    const auto samples = testsignal::vowel (44100, seconds, 140, { { 700, 90 }, { 1200, 110 }, { 2500, 160 } });
    juce::WavAudioFormat wav;
    // Once created, the writer owns the stream and deletes it.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), 44100, 1, 16, {}, 0));
    const float* channels[] = { samples.data() };
    // The null check comes first, so a writer that could not be made is a failed test and not a
    // crash.
    EXPECT_TRUE (writer != nullptr && writer->writeFromFloatArrays (channels, 1, (int) samples.size()));
    return file;
}

// Turns the message loop until the processor's analysis has reported and
// the page has seen it end (its watch looks at 10 Hz, later on a busy
// machine).
void waitForAnalysis (VORELProcessor& p, qx::fs::ui::FseqPage& page)
{
    // The processor comes first: the page enables its button again only after it has seen the
    // analysis end.
    waitUntil ([&p] { return ! p.analyzing; }, 60000);
    waitUntil ([&page] { return page.analyzeButton->isEnabled(); }, 10000);
    pumpMessages();
}

// Sends one key press for each character, so the text passes the editor's input filter and raises
// its change message as real typing does. setText does not go through the filter.
void type (juce::TextEditor& editor, const juce::String& keys)
{
    for (auto c : keys)
        editor.keyPressed (juce::KeyPress (0, juce::ModifierKeys(), c));
}

// The current display of the page against a display built afresh now.
bool showsCurrentSequence (Rig& rig)
{
    qx::fs::ui::FseqView fresh (rig.p());
    // Both pictures must have the same size, since the loop below reads the same pixel positions
    // in each.
    fresh.setBounds (rig.page.view->getBounds());
    const auto shown = render (*rig.page.view), expected = render (fresh);
    for (int y = 0; y < shown.getHeight(); ++y)
        for (int x = 0; x < shown.getWidth(); ++x)
            if (shown.getPixelAt (x, y) != expected.getPixelAt (x, y))
                return false;
    return true;
}

} // namespace

TEST (FseqPage, LaysOutItsPanelsAtThePageSize)
{
    Rig rig;
    auto& page = rig.page;
    // The panels keep 12 pixels between them and to the edges: the source panel ends at 12 + 472 =
    // 484, the generator starts at 496 and ends at 954, and playback starts at 966. Content is
    // inset by 10. The playback boxes stand three to a row, 170 apart across and 48 down, so box 5
    // is column 2 of row 1, at 1076 + 340 = 1416 and 447 + 48 = 495, and box 9 starts row 3 at
    // 591.
    const std::vector<std::pair<juce::Rectangle<int>, juce::Rectangle<int>>> cases {
        { page.view->getBounds(), { 12, 12, 1576, 389 } },
        { page.sourceArea, { 12, 413, 472, 295 } },
        { page.generatorArea, { 496, 413, 458, 295 } },
        { page.playbackArea, { 966, 413, 622, 295 } },
        { page.library->getBounds(), { 22, 447, 452, 30 } },
        { page.analyzeButton->getBounds(), { 22, 487, 452, 30 } },
        { page.importButton->getBounds(), { 22, 525, 222, 30 } },
        { page.exportButton->getBounds(), { 252, 525, 222, 30 } },
        { page.hintArea, { 22, 565, 452, 137 } },
        { page.vowelsLabel, { 506, 447, 438, 16 } },
        { page.vowelsEditor->getBounds(), { 506, 463, 438, 28 } },
        { page.pitchLabel, { 506, 499, 219, 16 } },
        { page.secondsLabel, { 725, 499, 219, 16 } },
        { page.pitchEditor->getBounds(), { 506, 515, 215, 28 } },
        { page.secondsEditor->getBounds(), { 729, 515, 215, 28 } },
        { page.voiceBox->getBounds(), { 506, 551, 215, 28 } },
        { page.breathBox->getBounds(), { 729, 551, 215, 28 } },
        { page.createButton->getBounds(), { 506, 589, 438, 32 } },
        { page.speedKnob->getBounds(), { 976, 447, 90, 100 } },
        { page.boxes[0]->getBounds(), { 1076, 447, 162, 40 } },
        { page.boxes[5]->getBounds(), { 1416, 495, 162, 40 } },
        { page.boxes[9]->getBounds(), { 1076, 591, 162, 40 } },
    };
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ (cases[i].first, cases[i].second) << "case " << i;

    // Shrunk to nothing, every piece stays inside and nothing is negative.
    page.setSize (10, 10);
    for (auto* child : page.getChildren())
        EXPECT_GE (child->getWidth(), 0);
}

TEST (FseqPage, PlaybackControlsAreBoundToTheSequenceParameters)
{
    Rig rig;
    // Listed in the order of page.boxes, which is also the order the layout places them in.
    const char* ids[] = { "fseq", "fseq_smooth", "fseq_pitch", "fseq_loop", "fseq_start", "fseq_lp_start",
                          "fseq_lp_end", "fseq_vel_speed", "fseq_vel_level", "fseq_delay" };
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ (rig.page.boxes.size(), std::size (ids));
    for (size_t i = 0; i < rig.page.boxes.size(); ++i)
    {
        ASSERT_NE (rig.page.boxes[i]->param, nullptr) << ids[i];
        EXPECT_EQ (rig.page.boxes[i]->param->paramID, ids[i]);
    }
    EXPECT_EQ (rig.page.speedKnob->paramId, "fseq_speed");
    ASSERT_NE (rig.page.speedKnob->param, nullptr);
}

TEST (FseqPage, GeneratorInputsTakeOnlyTheirCharactersAndLengths)
{
    Rig rig;
    auto& page = rig.page;
    struct Case
    {
        juce::TextEditor* editor;
        const char* typed;
        const char* pasted;
        const char* expected;
    };
    // The vowel field takes the letters a, e, i, o, u, y and m and the hyphen. Its limit counts
    // typed and pasted text together: "ym" leaves room for 22 of the 25 pasted letters. Pitch
    // takes digits and seconds takes digits and a point, four characters each: 12345 is cut to
    // 1234, and 04.56 to 04.5.
    const Case cases[] = {
        { page.vowelsEditor, "aBe xi1o-u", "", "aeio-u" },
        { page.vowelsEditor, "ym", "aeiouaeiouaeiouaeiouaeiou", "ymaeiouaeiouaeiouaeiouae" }, // 24 kept
        { page.vowelsEditor, "", "hello, yum!", "eoyum" },
        { page.pitchEditor, "12a3.45", "", "1234" },
        { page.pitchEditor, "", "9 9-9", "999" },
        { page.secondsEditor, "0,4.5x6", "", "04.5" },
        { page.secondsEditor, "", "1.25s", "1.25" },
    };
    for (const auto& c : cases)
    {
        // The cases share the editors, so each starts from an empty one. The caret then stands
        // after the typed text, where the paste is added.
        c.editor->clear();
        type (*c.editor, c.typed);
        c.editor->insertTextAtCaret (c.pasted); // what a paste does
        EXPECT_EQ (c.editor->getText(), c.expected) << c.typed << " / " << c.pasted;
    }
}

TEST (FseqPage, CreateInstallsTheGeneratedSequenceAndShowsIt)
{
    Rig rig;
    auto& page = rig.page;
    // Both parameters start away from the values Create must leave, 1 and 0, so the checks below
    // can't pass by chance.
    rig.p().setValue ("fseq", 0.0f);
    rig.p().setValue ("fseq_loop", 2.0f);

    // The page's defaults: five vowels of 50 frames, looping the last.
    press (*page.createButton);
    auto seq = rig.p().copyCurrentFseq();
    EXPECT_EQ (seq.name, "aeiou");
    EXPECT_EQ (seq.frames.size(), 250u);
    EXPECT_EQ (seq.noteAssign, 48);
    EXPECT_EQ (rig.param ("fseq"), 1.0f);
    EXPECT_EQ (rig.param ("fseq_loop"), 0.0f);
    // The last of five vowels of 50 frames begins at frame 4 * 50 = 200 and ends at 249.
    EXPECT_EQ (rig.param ("fseq_lp_start"), 200.0f);
    EXPECT_EQ (rig.param ("fseq_lp_end"), 249.0f);
    EXPECT_EQ (page.library->getText(), "aeiou (own)");
    // A combo box reports id 0 when no item is selected: the name is shown as text only, because
    // the sequence is not in the library.
    EXPECT_EQ (page.library->getSelectedId(), 0);
    EXPECT_EQ (rig.lcd, juce::StringArray { "Fseq=aeiou" });
    EXPECT_TRUE (rig.statuses.isEmpty());
    EXPECT_TRUE (showsCurrentSequence (rig));

    // Every field reaches the generator: the page installs what the
    // generator makes of exactly those fields.
    struct Case
    {
        const char* vowels;
        const char* pitch;
        const char* seconds;
        int voice, breath;
        const char* name;
    };
    // The cases cover blank fields, a pitch and lengths at or past the usual, and vowel texts
    // longer than a name, which keeps the first eight characters: "aeiouymaeiouym" becomes
    // "aeiouyma".
    const Case cases[] = {
        { "ouiea", "130", "0.4", 1, 1, "ouiea" }, // same length: the display must still change
        { "ya-ya-ya-", "", "", 2, 2, "ya-ya-ya" },
        { "m", "9999", "5", 2, 3, "m" },
        { "aeiouymaeiouym", "30", "0.1", 1, 3, "aeiouyma" },
    };
    for (const auto& c : cases)
    {
        // The fields are filled without notifications, so Create has to read them itself when it
        // is pressed.
        page.vowelsEditor->setText (c.vowels, false);
        page.pitchEditor->setText (c.pitch, false);
        page.secondsEditor->setText (c.seconds, false);
        page.voiceBox->setSelectedId (c.voice, juce::dontSendNotification);
        page.breathBox->setSelectedId (c.breath, juce::dontSendNotification);
        press (*page.createButton);

        const auto expected = qx::fs::vowelSequenceFromFields ({ c.vowels, c.pitch, c.seconds, c.voice, c.breath });
        // Stops the test here if the generator refused the fields, as the value is used without a
        // check below.
        ASSERT_TRUE (expected.has_value());
        seq = rig.p().copyCurrentFseq();
        EXPECT_EQ (seq, *expected) << c.vowels;
        EXPECT_EQ (seq.name, c.name);
        EXPECT_EQ (page.library->getText(), juce::String (c.name) + " (own)");
        EXPECT_TRUE (showsCurrentSequence (rig)) << c.vowels;
    }

    // A blank vowel text does nothing at all.
    const auto before = rig.p().copyCurrentFseq();
    // The earlier presses left messages, and only an empty list can show that this press sent
    // none.
    rig.lcd.clear();
    // Set directly, because the input filter would drop typed spaces.
    page.vowelsEditor->setText ("   ", false);
    press (*page.createButton);
    EXPECT_EQ (rig.p().copyCurrentFseq(), before);
    EXPECT_TRUE (rig.lcd.isEmpty());
}

// Before Create the generator says how the vowels fit the 512 frames of a
// sequence and which letters would be left out; Create then makes the
// whole letters that fit, loops the last of them and says what was left.
TEST (FseqPage, TheGeneratorSaysWhatFitsBeforeCreate)
{
    Rig rig;
    auto& page = rig.page;
    EXPECT_EQ (page.fitNote, "5 letters of 50 frames: 250 of 512 frames");

    page.vowelsEditor->clear();
    // Twelve letters of 50 frames need 600. 512 / 50 leaves 10 whole letters, 500 frames, so the
    // last two, "ay", are left out.
    type (*page.vowelsEditor, "aeiouaeiouay");
    // The editor announces a change through the message loop, so the note is current only after it
    // has turned.
    pumpMessages();
    EXPECT_EQ (page.fitNote, "12 letters of 50 frames: 600 of 512 frames. Only the first 10 fit; \"ay\" will not sound");
    savePagePicture (page, "fseq_page_generator_too_long");

    press (*page.createButton);
    const auto seq = rig.p().copyCurrentFseq();
    EXPECT_EQ (seq.frames.size(), 500u);
    // The loop covers the tenth letter, the last that fits: 9 * 50 = 450 to 499.
    EXPECT_EQ (seq.loopStart, 450);
    EXPECT_EQ (seq.loopEnd, 499);
    EXPECT_EQ (seq.name, "aeiouaei");
    EXPECT_EQ (rig.statuses, juce::StringArray { "Fseq made of the first 10 letters: \"ay\" did not fit in 512 frames" });
    EXPECT_TRUE (rig.p().isStatusFailure()) << "letters lost are a warning, not a success";

    // Shorter vowels: everything typed is heard.
    page.secondsEditor->clear();
    type (*page.secondsEditor, "0.1");
    pumpMessages();
    // At 0.1 seconds a letter takes 13 frames, and 12 * 13 = 156 fits.
    EXPECT_EQ (page.fitNote, "12 letters of 13 frames: 156 of 512 frames");
    rig.statuses.clear();
    press (*page.createButton);
    EXPECT_EQ (rig.p().copyCurrentFseq().frames.size(), 156u);
    EXPECT_TRUE (rig.statuses.isEmpty());
}

TEST (FseqPage, LibrarySelectorFollowsTheCurrentSequence)
{
    Rig rig;
    auto& page = rig.page;
    const auto& library = rig.p().fseqLibrary;
    // The entries up to index 2 are used below.
    ASSERT_GT (library.size(), 3u);
    EXPECT_EQ (page.library->getNumItems(), (int) library.size());
    EXPECT_EQ (page.library->getItemText (2), juce::String (library[2].name));

    rig.p().setFseq ({}, {});
    EXPECT_EQ (page.library->getText(), "No Fseq");

    // Picking an entry makes it current and switches playback on.
    rig.p().setValue ("fseq", 0.0f);
    // Item ids are the library index plus 1, since 0 means no selection: id 3 is library[2]. The
    // synchronous notification lets the page act before the next line reads the result.
    page.library->setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (rig.p().copyCurrentFseq(), library[2]);
    EXPECT_EQ (rig.param ("fseq"), 1.0f);
    EXPECT_EQ (page.library->getSelectedId(), 3);

    // Picking it again sends nothing and leaves playback as it is.
    rig.p().setValue ("fseq", 0.0f);
    page.library->setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (rig.param ("fseq"), 0.0f);

    // A preset's library sequence is selected by name.
    rig.p().setFseqFromLibrary (1);
    // Read without turning the message loop: the selector has followed by the time the call
    // returns.
    EXPECT_EQ (page.library->getSelectedId(), 2);
    EXPECT_EQ (page.library->getText(), juce::String (library[1].name));
}

TEST (FseqPage, AnalyzesARecordingAndShowsItIsBusyUntilTheResult)
{
    Rig rig;
    auto& page = rig.page;
    // The name is longer than eight characters on purpose: the sequence is called "hello wo",
    // while the status texts give the whole file name.
    const auto wav = writeWav (rig.folder.dir.getChildFile ("hello world.wav"), 1.0);

    page.analyzeFile (wav);
    // Checked before the message loop turns, so the button must be disabled by the call itself.
    EXPECT_FALSE (page.analyzeButton->isEnabled());
    EXPECT_EQ (page.analyzeButton->getButtonText(), "Analyzing...");
    // A click meanwhile opens no dialog: the request would be dropped.
    press (*page.analyzeButton);
    EXPECT_EQ (page.chooser, nullptr);

    waitForAnalysis (rig.p(), rig.page);
    const auto seq = rig.p().copyCurrentFseq();
    ASSERT_GT (seq.frames.size(), 100u);
    EXPECT_EQ (seq.name, "hello wo");
    // The frame count comes from the result, so the test fixes the two texts and their order but
    // not the exact length of the analysis.
    EXPECT_EQ (rig.statuses, (juce::StringArray { "Analyzing hello world.wav...",
                                                  "Fseq from hello world.wav: " + juce::String ((int) seq.frames.size())
                                                      + " frames" }));
    EXPECT_TRUE (page.analyzeButton->isEnabled());
    EXPECT_EQ (page.analyzeButton->getButtonText(), "Analyze audio...");
    EXPECT_EQ (page.library->getText(), "hello wo (own)");
    EXPECT_TRUE (showsCurrentSequence (rig));

    // A file no reader takes ends the busy state too, though no new
    // sequence arrives to refresh the page.
    const auto notAudio = rig.folder.dir.getChildFile ("notes.wav");
    ASSERT_TRUE (notAudio.replaceWithText ("not a recording"));
    rig.statuses.clear();
    page.analyzeFile (notAudio);
    EXPECT_FALSE (page.analyzeButton->isEnabled());
    waitForAnalysis (rig.p(), rig.page);
    EXPECT_EQ (rig.statuses, (juce::StringArray { "Analyzing notes.wav...", "Unsupported audio file: notes.wav" }));
    EXPECT_TRUE (page.analyzeButton->isEnabled());
    // The failed analysis leaves the sequence of the first recording in place.
    EXPECT_EQ (rig.p().copyCurrentFseq(), seq);
}

TEST (FseqPage, AnalysisStartedElsewhereShowsWhenThePageIsShown)
{
    Rig rig;
    // A recording dropped on the editor: the analysis starts, then the
    // editor shows this page.
    rig.p().analyzeAudioAsync (writeWav (rig.folder.dir.getChildFile ("drop.wav"), 0.5));
    // The analysis was started on the processor and not by the page, so refresh() is what makes
    // the page show it as busy and then watch for its end.
    rig.page.refresh();
    EXPECT_FALSE (rig.page.analyzeButton->isEnabled());
    waitForAnalysis (rig.p(), rig.page);
    EXPECT_TRUE (rig.page.analyzeButton->isEnabled());
}

TEST (FseqPage, ImportsASequenceOrABankAndReportsWhatItFound)
{
    Rig rig;
    const auto speech = syxtest::makeSequence (120, "Speech");
    rig.page.importFile (rig.write ("speech.syx", syxtest::fseqBulk (speech)));
    finishImports (rig.p());
    // The sequence has been through the bulk format, so it is compared with asImported() and not
    // with the one that was written.
    EXPECT_EQ (rig.p().copyCurrentFseq(), syxtest::asImported (speech));
    EXPECT_EQ (rig.page.library->getText(), "Speech (own)");
    EXPECT_EQ (rig.param ("fseq"), 1.0f);
    EXPECT_TRUE (showsCurrentSequence (rig));

    rig.page.importFile (rig.write ("bank.syx", syxtest::concat (syxtest::voiceBulks (syxtest::bank (32)))));
    finishImports (rig.p());
    EXPECT_EQ (rig.p().copyImportedVoices(), syxtest::bank (32));

    auto damaged = syxtest::fseqBulk (speech);
    // Data bytes inside a system exclusive message must stay below 0x80, so this one breaks the
    // message.
    damaged[20] = 0x90;
    rig.page.importFile (rig.write ("damaged.syx", damaged));
    finishImports (rig.p());

    // The statuses are not cleared between the three imports, so this also checks that each
    // reports exactly once and in order.
    EXPECT_EQ (rig.statuses, (juce::StringArray { "Imported 1 Fseq", "Imported 32 voices",
                                                  "No FS1R voice or Fseq found in damaged.syx" }));
}

TEST (FseqPage, ExportWritesTheSequenceAsAnFs1rBulkThatReadsBackEqual)
{
    Rig rig;
    auto& page = rig.page;

    rig.p().setFseq ({}, {});
    // With nothing to export the page reports it and opens no file dialog. The exports below call
    // exportTo() directly, which takes the place of choosing a file.
    page.exportSyx();
    EXPECT_EQ (rig.statuses, juce::StringArray { "There is no Fseq to export" });
    EXPECT_EQ (page.chooser, nullptr);

    const auto seq = syxtest::makeSequence (300, "Hum Mm");
    rig.p().setFseq (seq, {});
    rig.statuses.clear();
    page.exportTo (rig.folder.dir.getChildFile ("take1"));
    const auto written = rig.folder.dir.getChildFile ("take1.syx");
    EXPECT_EQ (rig.statuses, juce::StringArray { "Fseq saved: take1.syx" });
    // The file holds exactly one wrapped bulk, compared byte for byte, before it is parsed and
    // read back.
    EXPECT_EQ (fileBytes (written), qx::fs::syx::wrap (0x60, 0, 0, qx::fs::syx::writeFseqData (seq)));
    const auto bulks = qx::fs::syx::parseBulks (fileBytes (written));
    ASSERT_EQ (bulks.size(), 1u);
    EXPECT_EQ (qx::fs::syx::readFseq (bulks[0].data), syxtest::asImported (seq));
    EXPECT_FALSE (rig.folder.dir.getChildFile ("take1").exists());

    // Typed without ".syx" over an existing take1.syx: asked first.
    rig.statuses.clear();
    // A sequence with another name, so that the name in the file tells afterwards whether it was
    // overwritten.
    rig.p().setFseq (syxtest::makeSequence (20, "Other"), {});
    page.exportTo (rig.folder.dir.getChildFile ("take1"));
    auto* question = rig.openQuestion();
    ASSERT_NE (question, nullptr);
    // Over the whole editor (here the page's host), not in a window of its own.
    EXPECT_EQ (question->getParentComponent(), &rig.host);
    EXPECT_EQ (question->getBounds(), rig.host.getLocalBounds());
    EXPECT_TRUE (question->message.contains (written.getFullPathName())) << question->message;
    savePagePicture (rig.host, "fseq_page_overwrite_question");
    rig.answerQuestion ("Cancel");
    // Cancel reports nothing and, as the next check shows, leaves the first sequence in the file.
    EXPECT_TRUE (rig.statuses.isEmpty());
    EXPECT_EQ (qx::fs::syx::readFseq (qx::fs::syx::parseBulks (fileBytes (written))[0].data).name, "Hum Mm");

    page.exportTo (rig.folder.dir.getChildFile ("take1"));
    rig.answerQuestion ("Overwrite");
    // One entry only: the statuses were cleared before the first attempt, and the cancelled one
    // added none.
    EXPECT_EQ (rig.statuses, juce::StringArray { "Fseq saved: take1.syx" });
    EXPECT_EQ (qx::fs::syx::readFseq (qx::fs::syx::parseBulks (fileBytes (written))[0].data).name, "Other");
}

TEST (FseqPage, PicturesWithAFactorySequence)
{
    Rig rig;
    const auto index = rig.p().libraryIndexOf ("Shoo Bee Doo");
    // A negative index means the name was not found, and it must not reach setFseqFromLibrary().
    ASSERT_GE (index, 0);
    rig.p().setFseqFromLibrary (index);
    rig.p().setValue ("fseq", 1.0f);
    savePagePicture (rig.page, "fseq_page_factory");

    rig.page.analyzeFile (writeWav (rig.folder.dir.getChildFile ("busy.wav"), 0.5));
    // Taken before the message loop turns again, while the page still shows the analysis as
    // running.
    savePagePicture (rig.page, "fseq_page_analyzing");
    waitForAnalysis (rig.p(), rig.page);
    savePagePicture (rig.page, "fseq_page_analyzed");
}
