#include "ManualTestSupport.h"

#include "editor/widgets/LookAndFeelFs.h"
#include "manual/ManualHost.h"

namespace
{
// A plain stand-in for the editor the manual opens over, with the editor's
// look and feel, which draws the viewer's buttons and scrollbar.
struct PlainParent : juce::Component
{
    PlainParent() { setLookAndFeel (&lookAndFeel); }
    ~PlainParent() override { setLookAndFeel (nullptr); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff11161c)); }

    qx::fs::ui::LookAndFeelFs lookAndFeel;
};

// Scrolls to the contents entry whose title starts with the text, or, for
// a text in brackets, to the first table with a heading cell of that text.
void showSection (qx::manual::ManualView& view, const juce::String& title)
{
    if (title.startsWith ("["))
    {
        const auto heading = title.substring (1, title.length() - 1);
        const auto& blocks = view.page.blocks;
        for (size_t i = 0; i < blocks.size(); ++i)
            if (const auto& b = blocks[i]; b.kind == qx::manual::Block::Kind::table
                                           && std::find (b.rows.front().begin(), b.rows.front().end(), heading)
                                                  != b.rows.front().end())
                return view.viewport.setViewPosition (0, std::max (0, (int) view.page.tops[i] - 40));
        return;
    }
    for (size_t j = 0; j < view.toc.size() && title.isNotEmpty(); ++j)
        if (view.toc[j].title.startsWith (title))
            return view.scrollToSection (j);
}
} // namespace

TEST (ManualPictures, OverThePlainEditorInBothLanguagesAtFullAndHalfSize)
{
    struct Shot
    {
        int w, h;
        const char* language;
        const char* section; // empty: the top; in brackets: a table's heading cell
        const char* name;
    };
    const Shot shots[] = {
        { 1600, 990, "en", "", "manual-en-1600-top" },
        { 1600, 990, "es", "", "manual-es-1600-top" },
        { 1600, 990, "en", "The front panel", "manual-en-1600-front-panel" },
        { 1600, 990, "es", "La página Fseq", "manual-es-1600-fseq-page" },
        { 1600, 990, "en", "Keyboard and mouse", "manual-en-1600-mouse" },
        { 800, 495, "en", "", "manual-en-800-top" },
        { 800, 495, "es", "El panel frontal", "manual-es-800-front-panel" },
        { 1600, 990, "en", "[Default]", "manual-en-1600-control-table" },
        { 1600, 990, "es", "[Por defecto]", "manual-es-1600-control-table" },
        { 800, 495, "en", "[Default]", "manual-en-800-control-table" },
    };

    for (const auto& shot : shots)
    {
        manualtest::ScopedLocale locale ("en_US.UTF-8");
        PlainParent parent;
        parent.setSize (shot.w, shot.h);
        qx::manual::ManualHost host;
        host.open (parent, manualtest::editorTheme());
        auto& view = *host.view;
        view.setLanguage (shot.language);
        showSection (view, juce::String::fromUTF8 (shot.section));

        const auto started = juce::Time::getMillisecondCounterHiRes();
        const auto picture = manualtest::render (parent);
        const auto took = juce::Time::getMillisecondCounterHiRes() - started;
        RecordProperty (shot.name, juce::String (took, 1).toStdString());

        EXPECT_EQ (picture.getWidth(), shot.w);
        // The sidebar is the panel colour and the page the background.
        EXPECT_EQ (picture.getPixelAt (4, shot.h - 4), juce::Colour (0xff1d1f24)) << shot.name;
        EXPECT_EQ (picture.getPixelAt (shot.w - 20, shot.h - 4), juce::Colour (0xff15161a)) << shot.name;
        manualtest::savePicture (picture, shot.name);
    }
}

// The screenshots are full editor pages shown at half size in the text
// column; a click shows one at full size, where its labels can be read.
TEST (ManualPictures, AClickedScreenshotShowsAtFullSizeInBothLanguages)
{
    for (const auto* language : { "en", "es" })
    {
        manualtest::ScopedLocale locale ("en_US.UTF-8");
        PlainParent parent;
        parent.setSize (1600, 990);
        qx::manual::ManualHost host;
        host.open (parent, manualtest::editorTheme());
        auto& view = *host.view;
        view.setLanguage (language);

        const auto& blocks = view.page.blocks;
        const auto first = std::find_if (blocks.begin(), blocks.end(), [] (const qx::manual::Block& b) {
            return b.kind == qx::manual::Block::Kind::image && b.image.endsWith ("operator-voiced.jpg");
        });
        ASSERT_NE (first, blocks.end()) << language;
        const auto index = (size_t) std::distance (blocks.begin(), first);
        view.viewport.setViewPosition (0, std::max (0, (int) view.page.tops[index] - 40));
        manualtest::savePicture (manualtest::render (parent), juce::String ("manual-") + language + "-operator-in-text");

        const auto onPicture = view.getLocalPoint (&view.page, juce::Point<int> (300, (int) view.page.tops[index] + 100));
        manualtest::click (view, onPicture);
        ASSERT_TRUE (view.picture.isVisible()) << language;
        EXPECT_EQ (view.picture.canvas.image.getWidth(), 1520) << language;
        manualtest::savePicture (manualtest::render (parent), juce::String ("manual-") + language + "-operator-full-size");
        host.close();
    }
}
