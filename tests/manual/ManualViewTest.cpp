#include "ManualTestSupport.h"

using qx::manual::ManualView;

namespace
{
// Two texts with the same 21 sections whose headings stand at different
// heights, as in the embedded manual.
juce::String manualText (const juce::String& section, int linesPerSection)
{
    juce::String text ("# Manual\n\nOpening words.\n\n");
    for (int s = 1; s <= 21; ++s)
    {
        text << "## " << section << " " << s << "\n\n### Topic\n\n";
        for (int l = 0; l < linesPerSection + s % 3; ++l)
            text << "Words of section " << s << ", enough of them to fill a line or two of the page.\n\n";
    }
    return text;
}

std::map<juce::String, juce::String> bothTexts()
{
    return { { "en", manualText ("Section", 6) }, { "es", manualText (juce::String::fromUTF8 ("Sección"), 9) } };
}

struct OpenView
{
    explicit OpenView (int w = 1600, int h = 990, std::map<juce::String, juce::String> texts = bothTexts())
        : view (std::move (texts), {}, manualtest::editorTheme())
    {
        view.setSize (w, h);
        view.setVisible (true);
        view.onClose = [this] { ++closes; };
        paint();
    }

    // Painting places the contents entries, as on screen.
    void paint() { manualtest::render (view); }

    int position() const { return view.viewport.getViewPositionY(); }
    int headingTop (size_t entry) const { return (int) view.page.tops[view.toc[entry].blockIndex]; }
    juce::Point<int> entryCentre (size_t entry) const { return view.tocRects[entry].getCentre().withX (100); }

    manualtest::ScopedLocale locale { "en_GB.UTF-8" };
    ManualView view;
    int closes = 0;
};

int maxScroll (const ManualView& v)
{
    return v.page.getHeight() - v.viewport.getHeight();
}
} // namespace

TEST (ManualView, ListsTheTopAndSectionHeadingsAsContents)
{
    OpenView open;
    ASSERT_EQ (open.view.toc.size(), 22u);
    EXPECT_TRUE (open.view.toc[0].top);
    EXPECT_EQ (open.view.toc[0].title, "Manual");
    EXPECT_FALSE (open.view.toc[5].top);
    EXPECT_EQ (open.view.toc[5].title, "Section 5");
    EXPECT_EQ (open.view.closeButton.getButtonText(), juce::String::charToString (0xd7));
    EXPECT_EQ (open.view.closeButton.getButtonText().getNumBytesAsUTF8(), 2u);
}

TEST (ManualView, ContentsClickBringsTheHeading24PixelsBelowTheTop)
{
    OpenView open;
    manualtest::click (open.view, open.entryCentre (7));
    EXPECT_EQ (open.position(), open.headingTop (7) - 24);
    EXPECT_EQ (open.view.currentSection(), 7);

    // Near the end the page scrolls only as far as it goes.
    manualtest::click (open.view, open.entryCentre (21));
    EXPECT_EQ (open.position(), maxScroll (open.view));
    EXPECT_GT (open.headingTop (21) - open.position(), 24);

    // Above the entries nothing happens.
    manualtest::click (open.view, { 100, 30 });
    EXPECT_EQ (open.position(), maxScroll (open.view));
}

TEST (ManualView, EscapeAndTheCloseButtonAskToCloseOtherKeysPassOn)
{
    OpenView open;
    EXPECT_TRUE (open.view.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (open.closes, 1);

    manualtest::click (open.view, open.view.closeButton.getBounds().getCentre());
    EXPECT_EQ (open.closes, 2);

    EXPECT_FALSE (open.view.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::commandModifier, 0)));
    EXPECT_FALSE (open.view.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (open.closes, 2);
}

TEST (ManualView, SpaceAndPageKeysScrollByAViewLessSixtyPixels)
{
    OpenView open;
    const auto step = open.view.viewport.getHeight() - 60;
    EXPECT_TRUE (open.view.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_EQ (open.position(), step);
    EXPECT_TRUE (open.view.keyPressed (juce::KeyPress (juce::KeyPress::pageDownKey)));
    EXPECT_EQ (open.position(), 2 * step);
    EXPECT_TRUE (open.view.keyPressed (juce::KeyPress (juce::KeyPress::pageUpKey)));
    EXPECT_EQ (open.position(), step);
    EXPECT_FALSE (open.view.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey, juce::ModifierKeys::shiftModifier, 0)));
}

TEST (ManualView, LanguageSwitchKeepsTheSectionInView)
{
    OpenView open;
    manualtest::click (open.view, open.entryCentre (12));
    ASSERT_NE (open.headingTop (12), 0);

    manualtest::click (open.view, open.view.esButton.getBounds().getCentre());
    EXPECT_EQ (open.view.language, "es");
    EXPECT_TRUE (open.view.esButton.getToggleState());
    EXPECT_FALSE (open.view.enButton.getToggleState());
    EXPECT_EQ (open.view.toc[12].title, juce::String::fromUTF8 ("Sección 12"));
    EXPECT_EQ (open.position(), open.headingTop (12) - 24);
    EXPECT_EQ (open.view.currentSection(), 12);

    // A language without a text shows English, still in the same section.
    open.view.setLanguage ("fr");
    EXPECT_EQ (open.view.language, "en");
    EXPECT_TRUE (open.view.enButton.getToggleState());
    EXPECT_EQ (open.view.currentSection(), 12);

    // From the opening words the switch stays at the top.
    open.view.viewport.setViewPosition (0, 0);
    open.view.setLanguage ("es");
    EXPECT_EQ (open.position(), 0);
}

TEST (ManualView, StartsInTheSystemLanguageWhenThereIsATextForIt)
{
    struct Case
    {
        const char* locale;
        bool withSpanish;
        const char* language;
    };
    const Case cases[] = {
        { "es_ES.UTF-8", true, "es" },
        { "es_MX", true, "es" },
        { "ES", true, "es" },
        { "es_ES.UTF-8", false, "en" },
        { "en_US.UTF-8", true, "en" },
        { "de_DE.UTF-8", true, "en" },
        { "C", true, "en" },
    };

    for (const auto& c : cases)
    {
        manualtest::ScopedLocale locale (c.locale);
        auto texts = bothTexts();
        if (! c.withSpanish)
            texts.erase ("es");
        ManualView view (texts, {}, manualtest::editorTheme());
        EXPECT_EQ (view.language, c.language) << c.locale;
        EXPECT_EQ (view.esButton.getToggleState(), view.language == "es") << c.locale;
    }
}

TEST (ManualView, WithoutAnyTextShowsAnEmptyPageAndNoContents)
{
    OpenView open (1600, 990, {});
    EXPECT_EQ (open.view.language, "en");
    EXPECT_TRUE (open.view.toc.empty());
    EXPECT_EQ (open.view.page.getHeight(), 72);
}

TEST (ManualView, SidebarScrollsWhenItDoesNotFitAtHalfScale)
{
    OpenView open (800, 495);
    ASSERT_GT (open.view.tocHeight(), 495);
    EXPECT_GT (open.view.tocRects[21].getBottom(), 495); // the last entry is below the edge

    for (int notch = 0; notch < 20; ++notch)
        manualtest::wheel (open.view, { 100, 300 }, -0.2f);
    open.paint();

    EXPECT_EQ (open.view.tocScroll, open.view.tocHeight() - 495);
    EXPECT_EQ (open.position(), 0); // the page stayed where it was
    EXPECT_LE (open.view.tocRects[21].getBottom(), 495);

    manualtest::click (open.view, open.entryCentre (21));
    EXPECT_EQ (open.position(), maxScroll (open.view));

    // Back up: the list stops at its top.
    for (int notch = 0; notch < 40; ++notch)
        manualtest::wheel (open.view, { 100, 300 }, 0.2f);
    EXPECT_EQ (open.view.tocScroll, 0);
}

TEST (ManualView, ForwardsEachWheelEventToThePageOnce)
{
    OpenView open;
    // Over a button the view passes the event on; over the page the viewport
    // takes it itself. One notch must move the page the same distance.
    manualtest::wheel (open.view, open.view.enButton.getBounds().getCentre(), -0.2f);
    const auto viaView = open.position();
    open.view.viewport.setViewPosition (0, 0);
    manualtest::wheel (open.view, { 800, 500 }, -0.2f);
    EXPECT_GT (viaView, 0);
    EXPECT_EQ (viaView, open.position());

    // With a sidebar that fits, the wheel over it scrolls the page too.
    open.view.viewport.setViewPosition (0, 0);
    manualtest::wheel (open.view, { 100, 800 }, -0.2f);
    EXPECT_EQ (open.position(), viaView);

    // What the viewport cannot use (a sideways swipe, the wheel with Ctrl
    // held, any wheel over a page too short to scroll) it hands back up: the
    // view must not offer it again.
    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    for (auto point : { juce::Point<int> (800, 500), juce::Point<int> (100, 800), open.view.esButton.getBounds().getCentre() })
    {
        manualtest::wheel (open.view, point, 0.0f, -0.2f);
        manualtest::wheel (open.view, point, -0.2f, 0.0f, ctrl);
    }
    EXPECT_EQ (open.position(), viaView);

    OpenView shortPage (1600, 990, { { "en", "# Short\n\nNothing to scroll." } });
    manualtest::wheel (shortPage.view, { 800, 500 }, -0.2f);
    manualtest::wheel (shortPage.view, { 100, 500 }, -0.2f);
    EXPECT_EQ (shortPage.position(), 0);
}

TEST (ManualView, AClickedPictureShowsAtItsOwnSizeUntilAClickOrEscape)
{
    manualtest::ScopedLocale locale ("en_GB.UTF-8");
    juce::Image big (juce::Image::RGB, 1520, 900, true);
    juce::Graphics (big).fillAll (juce::Colours::orange);
    const auto images = [big] (const juce::String& name) { return name == "big.jpg" ? big : juce::Image(); };
    ManualView view ({ { "en", "# Manual\n\n## One\n\n![A big picture](img/big.jpg)\n\nAfter it.\n" } }, images,
                     manualtest::editorTheme());
    view.setSize (1600, 990);
    view.setVisible (true);
    int closes = 0;
    view.onClose = [&closes] { ++closes; };
    manualtest::render (view);

    // The text column shows it at half size; a click on it opens it.
    const auto& page = view.page;
    const auto top = (int) page.tops[2];
    const auto inPicture = view.getLocalPoint (&page, juce::Point<int> (400, top + 100));
    EXPECT_FALSE (view.picture.isVisible());
    manualtest::click (view, inPicture);
    ASSERT_TRUE (view.picture.isVisible());
    EXPECT_EQ (view.picture.getBounds(), view.getLocalBounds());
    EXPECT_EQ (view.picture.canvas.image.getWidth(), 1520);

    // One image pixel per pixel: the orange reaches 1520 px across.
    const auto shown = manualtest::render (view);
    EXPECT_EQ (shown.getPixelAt (1500, 400), juce::Colours::orange);
    manualtest::savePicture (shown, "manual-picture-full-size");

    // A click closes it, and so does Escape without closing the manual.
    manualtest::click (view, { 800, 400 });
    EXPECT_FALSE (view.picture.isVisible());
    manualtest::click (view, inPicture);
    ASSERT_TRUE (view.picture.isVisible());
    EXPECT_TRUE (view.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (view.picture.isVisible());
    EXPECT_EQ (closes, 0);

    // Text and other places of the page open nothing.
    manualtest::click (view, view.getLocalPoint (&page, juce::Point<int> (400, (int) page.tops[3] + 5)));
    EXPECT_FALSE (view.picture.isVisible());
}
