/*
 * Drives the Utility page through the rig, with files in its temporary folder standing in for what
 * a user picks. Imports run as write a file, importFile, finishImports, and then a look at the
 * rows, the loaded voice and the status messages; finishImports has to come before the checks.
 * Exports call exportVoiceTo directly, answer the overwrite question where one is expected, and
 * compare the bytes on disk. Status messages pile up in the rig, so a test either expects the
 * whole list or clears it between cases.
 */
#include "editor/support/Imports.h"
#include "SyxPageRig.h"
#include "processor/SysexImport.h"
#include "core/fs1r/VoiceBulk.h"
#include "editor/support/Mouse.h"
#include "editor/widgets/ParamBox.h"
#include "editor/widgets/ParamKnob.h"
#include "editor/pages/UtilityPage.h"

#include <gtest/gtest.h>

using namespace vorel::test;
using qx::fs::ui::UtilityPage;

namespace
{

using Rig = SyxPageRig<UtilityPage>;

// Works only for a row scrolled into view, because the position is taken relative to the list as
// it is shown now. A failed assertion leaves just this helper and the calling test runs on, so the
// checks after a click still have to stand by themselves.
void clickRow (UtilityPage& page, int row)
{
    // The row as the list shows it: the component under the row's middle.
    const auto centre = page.bankList.getRowPosition (row, true).getCentre();
    auto* rowComponent = page.bankList.getComponentAt (centre);
    ASSERT_NE (rowComponent, nullptr) << "row " << row << " not shown";
    // getComponentAt gives back the list itself when no child lies under the point, so a non-null
    // result alone does not prove that a row was hit.
    ASSERT_NE (rowComponent, &page.bankList);
    Mouse (*rowComponent).click (rowComponent->getLocalPoint (&page.bankList, centre).toFloat());
}

// The file contents expected from an export of v. The picture test also joins these into a bank to
// import.
syxtest::Bytes voiceFile (const qx::fs::VoiceData& v)
{
    return qx::fs::syx::wrap (0x40, 0, 0, qx::fs::syx::writeVoiceData (v));
}

} // namespace

TEST (UtilityPage, LaysOutItsSectionsAtThePageSize)
{
    Rig rig;
    auto& page = rig.page;
    // Rectangles are x, y, width, height on the rig's 1600 x 720 page. The four areas keep a
    // margin of 12: the left column ends at 12 + 782 = 794 and the right one starts at 806 and
    // ends at 1588; the upper areas end at 232, the lower ones start at 244 and end at 708.
    const std::vector<std::pair<juce::Rectangle<int>, juce::Rectangle<int>>> cases {
        { page.sysexArea, { 12, 12, 782, 220 } },
        { page.bankArea, { 12, 244, 782, 464 } },
        { page.systemArea, { 806, 12, 782, 220 } },
        { page.aboutArea, { 806, 244, 782, 464 } },
        { page.importButton->getBounds(), { 22, 46, 376, 32 } },
        { page.exportButton->getBounds(), { 408, 46, 376, 32 } },
        { page.sysexTextArea, { 22, 88, 762, 138 } },
        { page.bankList.getBounds(), { 22, 278, 762, 424 } },
        { page.authenticBox->getBounds(), { 816, 46, 260, 40 } },
        { page.voicesBox->getBounds(), { 1088, 46, 120, 40 } },
        { page.outputKnob->getBounds(), { 1220, 46, 90, 100 } },
        { page.aboutTextArea, { 816, 278, 762, 424 } },
    };
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ (cases[i].first, cases[i].second) << "case " << i;
    EXPECT_EQ (page.bankList.getRowHeight(), 24);

    EXPECT_EQ (page.authenticBox->param->paramID, "authentic");
    EXPECT_EQ (page.voicesBox->param->paramID, "voices");
    EXPECT_EQ (page.outputKnob->paramId, "output");
    // The id alone could name a parameter that was never found, so the pointer is checked as well.
    ASSERT_NE (page.outputKnob->param, nullptr);
}

TEST (UtilityPage, ImportedBankIsListedAndARowClickLoadsThatVoice)
{
    Rig rig;
    auto& page = rig.page;
    EXPECT_EQ (page.getNumRows(), 0);

    const auto bank = syxtest::bank (32);
    page.importFile (rig.write ("bank.syx", syxtest::concat (syxtest::voiceBulks (bank))));
    finishImports (rig.p());
    EXPECT_EQ (rig.statuses, juce::StringArray { "Imported 32 voices" });
    EXPECT_EQ (page.getNumRows(), 32);
    // The list is 424 high with rows of 24, so 17 whole rows fit (408) and the rest is a partial
    // row.
    EXPECT_EQ (page.bankList.getNumRowsOnScreen(), 17);

    // An edit marks the voice modified; loading a bank row replaces the
    // voice but keeps the mark, as the import itself does.
    rig.p().editVoiceWith ([] (qx::fs::VoiceData& v) {
        v.feedback = 7;
        return true;
    });
    // Row 6 is on screen without scrolling, and bank voices count from 0, so it holds "Bank 6".
    clickRow (page, 6);
    EXPECT_EQ (rig.voice(), bank[6]);
    EXPECT_EQ (rig.p().voiceSlot.acquire(), bank[6]);
    EXPECT_EQ (rig.p().getPresetName(), "Bank 6");
    EXPECT_TRUE (rig.p().isModified());
    EXPECT_EQ (rig.lcd.strings.getLast(), "Voice=Bank 6");
    EXPECT_TRUE (page.bankList.isRowSelected (6));

    // A click on the selected row drops the edits since.
    rig.p().editVoiceWith ([] (qx::fs::VoiceData& v) {
        v.algorithm = 1;
        return true;
    });
    // The row is already selected, so the selection does not change here; the reload has to come
    // from the click itself.
    clickRow (page, 6);
    EXPECT_EQ (rig.voice(), bank[6]);

    // Rows that no longer exist do nothing.
    page.listBoxItemClicked (32, Mouse (page).event ({}, 0));
    // Valid rows are 0 to 31. No row component exists for 32 or -1, so the page's handler is
    // called directly.
    page.listBoxItemClicked (-1, Mouse (page).event ({}, 0));
    EXPECT_EQ (rig.voice(), bank[6]);
}

TEST (UtilityPage, AnImportWithoutVoicesKeepsTheBank)
{
    Rig rig;
    auto& page = rig.page;
    const auto bank = syxtest::bank (3);
    page.importFile (rig.write ("three.syx", syxtest::concat (syxtest::voiceBulks (bank))));
    finishImports (rig.p());

    page.importFile (rig.write ("seq.mid", syxtest::midiFileOf ({ syxtest::fseqBulk (syxtest::makeSequence (40, "Ahh")) })));
    finishImports (rig.p());
    auto damaged = syxtest::voiceBulk (syxtest::voice (9));
    // Data bytes inside a sysex message stay below 0x80; 0xC0 is a status byte, which breaks the
    // bulk in the middle.
    damaged[100] = 0xC0;
    page.importFile (rig.write ("damaged.syx", damaged));
    finishImports (rig.p());

    // One message per import, in order: the sequence and the damaged file both report, yet neither
    // touches the three listed voices.
    EXPECT_EQ (rig.statuses, (juce::StringArray { "Imported 3 voices", "Imported 1 Fseq",
                                                  "No FS1R voice or Fseq found in damaged.syx" }));
    EXPECT_EQ (page.getNumRows(), 3);
    clickRow (page, 2);
    EXPECT_EQ (rig.voice(), bank[2]);
}

TEST (UtilityPage, ExportWritesTheEditVoiceAsOneFs1rBulk)
{
    Rig rig;
    auto& page = rig.page;
    const auto voice = syxtest::voice (5);
    rig.p().loadVoice (voice);

    struct Case
    {
        const char* chosen;
        const char* written;
        const char* status;
    };
    // ".syx" is added unless the name already ends in it, and another ending is kept as part of
    // the name: "v.txt" becomes "v.txt.syx". The last case fails because its folder does not
    // exist; its status is only the start of the message.
    const Case cases[] = {
        { "myvoice", "myvoice.syx", "Voice saved: myvoice.syx" },
        { "v.txt", "v.txt.syx", "Voice saved: v.txt.syx" },
        { "lead.v2", "lead.v2.syx", "Voice saved: lead.v2.syx" },
        { "Pad.syx", "Pad.syx", "Voice saved: Pad.syx" },
        { "no folder/x", "no folder/x.syx", "Could not save x.syx: the folder " },
    };
    for (const auto& c : cases)
    {
        rig.statuses.clear();
        page.exportVoiceTo (rig.folder.dir.getChildFile (c.chosen));
        ASSERT_EQ (rig.statuses.size(), 1) << c.chosen;
        EXPECT_TRUE (rig.statuses[0].startsWith (c.status)) << rig.statuses[0];
        EXPECT_EQ (rig.p().isStatusFailure(), juce::String (c.status).startsWith ("Could not")) << c.chosen;
        const auto file = rig.folder.dir.getChildFile (c.written);
        if (juce::String (c.status).startsWith ("Could not"))
        {
            EXPECT_FALSE (file.exists());
            continue;
        }
        const auto bytes = fileBytes (file);
        EXPECT_EQ (bytes, voiceFile (voice)) << c.chosen;
        EXPECT_EQ (bytes.size(), 619u);
        // Reading the file back shows that the importer's scanner finds exactly one voice in it,
        // equal to the one exported.
        const auto scan = qx::fs::syx::scanSyxFile (file);
        ASSERT_EQ (scan.voices.size(), 1u);
        EXPECT_EQ (scan.voices[0], voice);
    }
    // The name as chosen must not appear beside the one with the extension.
    EXPECT_FALSE (rig.folder.dir.getChildFile ("myvoice").exists());
    EXPECT_FALSE (rig.folder.dir.getChildFile ("v.txt").exists());
}

// Whether the file was typed with ".syx" or the export adds it: the
// instrument asks, and only its Overwrite replaces the file.
TEST (UtilityPage, ExportAsksBeforeItReplacesAFile)
{
    Rig rig;
    auto& page = rig.page;
    const auto voice = syxtest::voice (11);
    rig.p().loadVoice (voice);
    const syxtest::Bytes old { 1, 2, 3 };

    struct Case
    {
        const char* existing;
        const char* chosen;
        const char* answer; // nullptr: no question may be asked
        bool written;
        // The file whose contents are checked afterwards; a case names its own when the export
        // should not end up at bank.syx.
        const char* target = "bank.syx";
    };
    const Case cases[] = {
        { "bank.syx", "bank", "Overwrite", true },
        { "bank.syx", "bank", "Cancel", false },
        { "bank.syx", "bank.syx", "Overwrite", true },
        { "bank.syx", "bank.syx", "Cancel", false },
        { "bank", "bank", nullptr, true },         // bank.syx is new; "bank" stays
        { "bank.SYX", "bank.SYX", "Overwrite", true, "bank.SYX" },
        { "bank.syx", "bank.v2", nullptr, true, "bank.v2.syx" }, // a dot is part of the name
    };
    for (const auto& c : cases)
    {
        // Starts every case from an empty folder. Otherwise the bank.syx left by an earlier case
        // would raise a question in the "bank" / "bank" case, which expects none.
        rig.folder.dir.deleteRecursively();
        rig.folder.dir.createDirectory();
        const auto existing = rig.write (c.existing, old);
        rig.statuses.clear();

        page.exportVoiceTo (rig.folder.dir.getChildFile (c.chosen));
        // Without a question the export is finished when exportVoiceTo returns; with one, the file
        // has to wait for the answer.
        if (c.answer == nullptr)
            EXPECT_EQ (rig.openQuestion(), nullptr) << c.chosen;
        else
            rig.answerQuestion (c.answer);

        const auto target = rig.folder.dir.getChildFile (c.target);
        EXPECT_EQ (fileBytes (target), c.written ? voiceFile (voice) : old) << c.existing << " / " << c.chosen;
        // Cancel is silent: the old bytes stay and no status is reported.
        EXPECT_EQ (rig.statuses, c.written ? juce::StringArray { "Voice saved: " + juce::String (c.target) } : juce::StringArray())
            << c.existing << " / " << c.chosen;
        // When the export went to another name, the file that was there before must be untouched,
        // as "bank" is when bank.syx gets written.
        if (existing != target)
        {
            EXPECT_EQ (fileBytes (existing), old);
        }
    }
}

TEST (UtilityPage, AboutTextNamesTheProductMakerAndVersion)
{
    // fromTokens splits at single characters, not at a string, so each blank line is first turned
    // into one "|". A "|" in the text itself would add a paragraph and fail the count.
    const auto paragraphs = juce::StringArray::fromTokens (qx::fs::ui::aboutText().replace ("\n\n", "|"), "|", "");
    ASSERT_EQ (paragraphs.size(), 3);
    EXPECT_TRUE (paragraphs[0].startsWith (juce::String ("VOREL ") + JucePlugin_VersionString + " by Quenloft"))
        << paragraphs[0];
    EXPECT_TRUE (paragraphs[1].startsWith ("Default MIDI controllers, as on the FS1R:"));
    EXPECT_TRUE (paragraphs[2].startsWith ("Extensions:"));
}

TEST (UtilityPage, PicturesWithAnImportedFactoryBank)
{
    Rig rig;
    savePagePicture (rig.page, "utility_page_empty");

    // A bank of the 32 factory voices, written by our own bulk writer.
    const auto voices = factoryVoices (rig.p());
    ASSERT_EQ (voices.size(), 32u);
    std::vector<syxtest::Bytes> bulks;
    for (const auto& v : voices)
        bulks.push_back (voiceFile (v));
    rig.page.importFile (rig.write ("factory.syx", syxtest::concat (bulks)));
    finishImports (rig.p());
    EXPECT_EQ (rig.page.getNumRows(), 32);
    // Selects a row that is visible without scrolling, so the second picture shows the bank with a
    // voice chosen.
    clickRow (rig.page, 4);
    savePagePicture (rig.page, "utility_page_bank");
}
