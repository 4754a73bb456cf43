#include "editor/support/Imports.h"
#include "SyxPageRig.h"
#include "editor/support/EditorUnderTest.h"
#include "editor/window/SnapshotHook.h"

#include <gtest/gtest.h>

// The Fseq and Utility pages inside the whole editor: what they report
// reaches the status row, a recording dropped on the editor shows the Fseq
// page busy until the result arrives, the export question covers the
// editor, and pictures of both pages as the screenshot hook takes them.

using namespace vorel::test;

TEST (SyxPagesInEditor, ImportReportsOnTheStatusRowAndFillsTheBank)
{
    EditorUnderTest ed;
    qx::fs::test::TempFolder folder;
    ed.e().showPage (7);
    ed.e().utilityPage.importFile (folder.write ("bank.syx", syxtest::concat (syxtest::voiceBulks (syxtest::bank (32)))));
    finishImports (ed.p());
    EXPECT_EQ (ed.e().statusText, "Imported 32 voices");
    EXPECT_EQ (ed.e().utilityPage.getNumRows(), 32);
    EXPECT_EQ (ed.p().getPresetName(), "Bank 0");
}

TEST (SyxPagesInEditor, ADroppedRecordingShowsTheFseqPageBusyUntilItsResult)
{
    EditorUnderTest ed;
    qx::fs::test::TempFolder folder;
    const auto wav = writeRecording (folder.dir.getChildFile ("drop.wav"));
    ed.e().filesDropped ({ wav.getFullPathName() }, 10, 10);
    EXPECT_EQ (ed.e().currentPage, 4);
    auto& analyze = *ed.e().fseqPage.analyzeButton;
    EXPECT_FALSE (analyze.isEnabled());
    EXPECT_EQ (analyze.getButtonText(), "Analyzing...");
    ASSERT_TRUE (waitForAnalysis (ed.p()));
    // The page's watch looks at 10 Hz, later on a busy machine.
    EXPECT_TRUE (waitUntil ([&] { return analyze.isEnabled(); }, 10000));
    EXPECT_EQ (analyze.getButtonText(), "Analyze audio...");
    EXPECT_EQ (ed.e().fseqPage.library->getText(), "drop (own)");
}

TEST (SyxPagesInEditor, TheExportQuestionCoversTheWholeEditor)
{
    EditorUnderTest ed;
    qx::fs::test::TempFolder folder;
    folder.write ("voice.syx", { 1 });
    auto& page = ed.e().utilityPage;
    ed.e().showPage (7);
    page.exportVoiceTo (folder.dir.getChildFile ("voice"));
    ASSERT_NE (page.question, nullptr);
    EXPECT_EQ (page.question->getParentComponent(), &ed.e());
    EXPECT_EQ (page.question->getBounds(), ed.e().getLocalBounds());
    savePicture (render (ed.e()), "editor_export_question", "pages");
    ed.e().setSize (1600, 990);
    EXPECT_EQ (page.question->getBounds(), ed.e().getLocalBounds());
    page.question->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (page.question->isVisible());
    EXPECT_EQ (folder.dir.getChildFile ("voice.syx").getSize(), 1);
}

TEST (SyxPagesInEditor, PicturesWithAFactorySequenceAndAnImportedBank)
{
    EditorUnderTest ed;
    qx::fs::test::TempFolder folder;
    const auto sequence = ed.p().libraryIndexOf ("Uno Dos Tres");
    ASSERT_GE (sequence, 0);
    ed.p().setFseqFromLibrary (sequence);
    ed.p().setValue ("fseq", 1.0f);

    // A bank of the 32 factory voices, written by our own bulk writer.
    std::vector<syxtest::Bytes> bulks;
    for (const auto& v : factoryVoices (ed.p()))
        bulks.push_back (syxtest::voiceBulk (v));
    ASSERT_EQ (bulks.size(), 32u);
    ed.e().utilityPage.importFile (folder.write ("factory.syx", syxtest::concat (bulks)));
    finishImports (ed.p());
    ed.e().utilityPage.bankList.selectRow (0);

    for (const auto& [page, name] : { std::pair (4, "editor_fseq_page"), std::pair (7, "editor_utility_page") })
    {
        ed.e().showPage (page);
        savePicture (qx::fs::ui::snapshotOf (ed.e()), name, "pages");
    }
}
