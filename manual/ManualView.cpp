/*
 * Shows the manual as a scrolling page beside a table of contents, with a larger picture view on
 * top when an image is clicked. setLanguage parses a text into page.blocks and builds toc from its
 * headings; each entry holds a block index, and page.tops turns that index into a position once
 * the page is laid out. Jumps and the highlighted section both rest on that lookup, so blocks,
 * layout and toc must be renewed together. paint records the rows it draws in tocRects, and
 * mouseDown tests clicks against them.
 */
#include "manual/ManualView.h"

#include "manual/SystemLanguage.h"

namespace qx::manual
{
namespace
{
constexpr int sidebarMaxWidth = 230;
constexpr int tocFirstY = 64;
constexpr int tocRowHeight = 28;
constexpr int tocTopExtra = 8;   // more room after a level-1 entry
constexpr int tocBottomMargin = 16;
constexpr int headingBelowTop = 24; // where a heading lands after a jump

// The viewport's own wheel distance, so the sidebar scrolls as the page does.
int wheelPixels (float delta)
{
    const auto distance = delta * 14.0f * 16.0f;
    return juce::roundToInt (distance < 0.0f ? std::min (distance, -1.0f) : std::max (distance, 1.0f));
}
} // namespace

ManualView::ManualView (std::map<juce::String, juce::String> languageTexts, Page::ImageProvider images, Theme t)
    : theme (t),
      texts (std::move (languageTexts)),
      page (theme, std::move (images)),
      closeButton (juce::String (juce::CharPointer_UTF8 ("\xc3\x97"))),
      picture (theme)
{
    // False: page is a member, so the viewport must not delete it.
    viewport.setViewedComponent (&page, false);
    viewport.setScrollBarsShown (true, false);
    viewport.getVerticalScrollBar().addListener (&sidebarFollower);
    addAndMakeVisible (viewport);

    for (auto* button : { &enButton, &esButton, &closeButton })
    {
        button->setColour (juce::TextButton::buttonColourId, theme.panel);
        button->setColour (juce::TextButton::buttonOnColourId, theme.accent);
        button->setColour (juce::TextButton::textColourOffId, theme.text);
        button->setColour (juce::TextButton::textColourOnId, theme.background);
        addAndMakeVisible (button);
    }
    enButton.onClick = [this] { setLanguage ("en"); };
    esButton.onClick = [this] { setLanguage ("es"); };
    closeButton.onClick = [this] {
        // Looked up at click time, because the owner sets onClose only after construction.
        if (onClose != nullptr)
            onClose();
    };

    page.onImageClicked = [this] (const Block& image) { showPicture (image); };
    picture.onClose = [this] { hidePicture(); };
    addChildComponent (picture);

    setWantsKeyboardFocus (true);
    const auto spanish = systemLanguage().startsWithIgnoreCase ("es") && texts.count ("es") > 0;
    setLanguage (spanish ? "es" : "en");
}

ManualView::~ManualView()
{
    // The scroll bar must not keep a pointer to the follower while the members are being
    // destroyed.
    viewport.getVerticalScrollBar().removeListener (&sidebarFollower);
}

void ManualView::setLanguage (const juce::String& requested)
{
    // Read before the blocks and toc are replaced, since it needs the old positions. On the
    // constructor's first call toc is empty and the answer is 0.
    const auto reading = toc.empty() ? 0 : currentSection();

    // An unknown language falls back to English; if that text is missing too, an empty page is
    // parsed.
    language = texts.count (requested) > 0 ? requested : juce::String ("en");
    enButton.setToggleState (language == "en", juce::dontSendNotification);
    esButton.setToggleState (language == "es", juce::dontSendNotification);

    const auto text = texts.find (language);
    page.blocks = parse (text != texts.end() ? text->second : juce::String());
    page.layoutFor (page.getWidth());

    toc.clear();
    for (size_t i = 0; i < page.blocks.size(); ++i)
    {
        const auto& block = page.blocks[i];
        // Relies on the order of Kind: whatever is declared after h2 stays out of the contents.
        if (block.kind > Block::Kind::h2)
            continue;
        juce::String title;
        // A heading may be split into several spans; the contents show their text joined, without
        // the styling.
        for (const auto& span : block.spans)
            title << span.text;
        toc.push_back ({ title, i, block.kind == Block::Kind::h1 });
    }

    // Lays the page out for the real viewport width and limits tocScroll to the new contents. It
    // has to come before the jump below, which reads the new tops.
    resized();
    // Both texts hold the same sections in the same order: the reader stays
    // in the section they were reading instead of going back to the start.
    if (reading > 0 && (size_t) reading < toc.size())
        scrollToSection ((size_t) reading);
    else
        scrollTo (0);
    repaint();
}

void ManualView::showPicture (const Block& image)
{
    const auto shown = page.images != nullptr ? page.images (image.image) : juce::Image();
    if (! shown.isValid())
        return;
    picture.setBounds (getLocalBounds());
    picture.show (shown, image.caption);
    picture.setVisible (true);
    // False leaves the keyboard focus where it is, so Escape still reaches keyPressed here.
    picture.toFront (false);
}

void ManualView::hidePicture()
{
    picture.setVisible (false);
}

int ManualView::sidebarWidth() const noexcept
{
    // In a window narrower than 230 the sidebar takes the whole width and the page gets none.
    return std::min (getWidth(), sidebarMaxWidth);
}

// Has to add up rows exactly as paint steps through them, or the scroll limit and thumb drift from
// what is drawn. Two level-1 and ten level-2 entries give 64 + 16 + 12 * 28 + 2 * 8 = 432.
int ManualView::tocHeight() const noexcept
{
    auto height = tocFirstY + tocBottomMargin;
    for (const auto& entry : toc)
        height += tocRowHeight + (entry.top ? tocTopExtra : 0);
    return height;
}

int ManualView::currentSection() const
{
    // The reading line must lie lower than headingBelowTop, or a jump would highlight the section
    // before. A heading at 500 is scrolled to 476, which puts the line at 516, past the heading.
    const auto line = viewport.getViewPositionY() + 40;
    int current = 0;
    for (size_t j = 0; j < toc.size(); ++j)
    {
        const auto index = toc[j].blockIndex;
        const auto top = index < page.tops.size() ? (int) page.tops[index] : 0;
        if (top <= line)
            current = (int) j;
    }
    return current;
}

// The entry must be below toc.size(); it is not checked here, and both callers check it first.
void ManualView::scrollToSection (size_t entry)
{
    const auto index = toc[entry].blockIndex;
    const auto top = index < page.tops.size() ? (int) page.tops[index] : 0;
    scrollTo (std::max (0, top - headingBelowTop));
}

void ManualView::scrollTo (int y)
{
    // The viewport limits the position to the page's extent, so the page keys can ask for a spot
    // before the start or past the end.
    viewport.setViewPosition (0, y);
}

void ManualView::layoutPage()
{
    // Laying the page out can show or hide the scrollbar, which changes the
    // width the page has: lay it out again for that width.
    const auto width = viewport.getMaximumVisibleWidth();
    page.layoutFor (width);
    if (viewport.getMaximumVisibleWidth() != width)
        page.layoutFor (viewport.getMaximumVisibleWidth());
}

void ManualView::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    // Placed from right to left, each button from the one before: at a width of 1000 they start at
    // 954, 902 and 852.
    closeButton.setBounds (w - 46, 12, 34, 30);
    esButton.setBounds (closeButton.getX() - 52, 12, 46, 30);
    enButton.setBounds (esButton.getX() - 50, 12, 46, 30);

    const auto side = sidebarWidth();
    viewport.setBounds (side, 0, std::max (w - side, 0), h);
    layoutPage();
    picture.setBounds (getLocalBounds());

    // Emptied rows contain no point, so clicks on the contents do nothing until the next paint
    // fills them in.
    tocRects.assign (toc.size(), {});
    // The inner max keeps the upper limit from going negative when the contents are shorter than
    // the window.
    tocScroll = juce::jlimit (0, std::max (0, tocHeight() - h), tocScroll);
}

void ManualView::paint (juce::Graphics& g)
{
    g.fillAll (theme.background.withAlpha ((juce::uint8) 0xfb));
    const auto side = sidebarWidth();
    const auto h = getHeight();
    g.setColour (theme.panel);
    g.fillRect (0, 0, side, h);

    if (toc.empty())
        return;

    const auto current = (size_t) currentSection();
    tocRects.resize (toc.size());

    juce::Graphics::ScopedSaveState clip (g);
    g.reduceClipRegion (0, 0, side, h);

    auto y = tocFirstY - tocScroll;
    for (size_t j = 0; j < toc.size(); ++j)
    {
        const auto& entry = toc[j];
        const auto isCurrent = j == current;
        g.setColour (isCurrent ? theme.accent : entry.top ? theme.text : theme.dim);
        g.setFont (juce::Font (entry.top ? 16.0f : 14.0f,
                               entry.top || isCurrent ? juce::Font::bold : juce::Font::plain));
        g.drawFittedText (entry.title, { 18, y, 200, 26 }, juce::Justification::centredLeft, 1);
        // The row starts two pixels above its text and ends with it. The extra 8 pixels after a
        // level-1 entry belong to no row.
        tocRects[j] = { 0, y - 2, sidebarMaxWidth, tocRowHeight };
        y += tocRowHeight + (entry.top ? tocTopExtra : 0);
    }

    // A thin thumb tells that the contents go on below (or above).
    const auto total = tocHeight();
    if (total > h)
    {
        g.setColour (theme.dim.withAlpha (0.5f));
        // With 900 pixels of contents in a height of 600, the thumb is 600 * 600 / 900 - 4 = 396
        // high; scrolled to the end at 300 it starts at 202 and stops at 598, two pixels above the
        // bottom.
        g.fillRoundedRectangle ((float) side - 5.0f, (float) (tocScroll * h / total) + 2.0f, 3.0f,
                                (float) (h * h / total) - 4.0f, 1.5f);
    }
}

void ManualView::mouseDown (const juce::MouseEvent& e)
{
    for (size_t j = 0; j < tocRects.size() && j < toc.size(); ++j)
    {
        if (tocRects[j].contains (e.getPosition()))
        {
            scrollToSection (j);
            repaint();
            return;
        }
    }
}

void ManualView::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The viewport hands up what it cannot use; it has already seen those
    // events, and offering them back would bounce between the two for ever.
    if (forwardingWheel || picture.isVisible() || e.originalComponent == &viewport || viewport.isParentOf (e.originalComponent))
        return;

    // Contents that fit have nothing to scroll, so the wheel over them moves the page instead.
    if (e.x < sidebarWidth() && tocHeight() > getHeight())
    {
        tocScroll = juce::jlimit (0, tocHeight() - getHeight(), tocScroll - wheelPixels (wheel.deltaY));
        repaint (0, 0, sidebarWidth(), getHeight());
        return;
    }

    // The viewport may pass the event back to this method while it handles it; the flag stops that
    // second entry and is reset on return.
    const juce::ScopedValueSetter<bool> once (forwardingWheel, true);
    viewport.mouseWheelMove (e.getEventRelativeTo (&viewport), wheel);
    repaint();
}

bool ManualView::keyPressed (const juce::KeyPress& key)
{
    // Combinations with a modifier are left unhandled, so they can go on to the parent components.
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;

    const auto code = key.getKeyCode();
    if (code == juce::KeyPress::escapeKey)
    {
        // Escape closes the picture first, then the manual.
        if (picture.isVisible())
        {
            hidePicture();
            return true;
        }
        if (onClose != nullptr)
            onClose();
        return true;
    }

    const auto position = viewport.getViewPositionY();
    // Keeps 60 pixels of the old view in sight: a viewport 700 high moves by 640.
    const auto step = viewport.getHeight() - 60;
    if (code == juce::KeyPress::spaceKey || code == juce::KeyPress::pageDownKey)
    {
        scrollTo (position + step);
        return true;
    }
    if (code == juce::KeyPress::pageUpKey)
    {
        scrollTo (position - step);
        return true;
    }
    return false;
}

} // namespace qx::manual
