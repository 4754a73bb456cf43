#pragma once

#include "manual/Page.h"
#include "manual/PictureView.h"

#include <map>

namespace qx::manual
{

// The manual laid over the whole editor: a contents sidebar on the left, the
// page in a scrolling viewport on the right, "EN", "ES" and a close button at
// the top right. It never deletes itself: the close button and Escape only
// ask its owner through onClose.
class ManualView : public juce::Component
{
public:
    struct TocEntry
    {
        juce::String title;
        size_t blockIndex = 0;
        bool top = false; // a level-1 heading
    };

    // texts: markdown per language key ("en", "es"). Starts in Spanish when
    // the system's language is Spanish and there is a Spanish text.
    ManualView (std::map<juce::String, juce::String> texts, Page::ImageProvider images, Theme theme);
    ~ManualView() override;

    // Shows the text of a language; a key without a text falls back to "en".
    // The section being read stays in view: both texts have the same sections.
    void setLanguage (const juce::String& language);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    std::function<void()> onClose;
    Theme theme;
    std::map<juce::String, juce::String> texts;
    juce::String language { "en" };
    juce::Viewport viewport;
    Page page;
    juce::TextButton enButton { "EN" };
    juce::TextButton esButton { "ES" };
    juce::TextButton closeButton;
    std::vector<TocEntry> toc;
    std::vector<juce::Rectangle<int>> tocRects; // view coordinates, filled by paint
    // A clicked picture at full size over the whole view, hidden until then.
    PictureView picture;

    void showPicture (const Block& image);
    void hidePicture();

    // How far the contents list is scrolled when it is taller than the view.
    int tocScroll = 0;

    int sidebarWidth() const noexcept;
    int tocHeight() const noexcept;
    // Index in toc of the section at the top of the visible page.
    int currentSection() const;
    void scrollToSection (size_t entry);

private:
    void scrollTo (int y);
    void layoutPage();

    // The highlighted contents entry follows the page however it scrolls.
    struct SidebarFollower : juce::ScrollBar::Listener
    {
        explicit SidebarFollower (ManualView& v) : view (v) {}
        void scrollBarMoved (juce::ScrollBar*, double) override { view.repaint (0, 0, view.sidebarWidth(), view.getHeight()); }
        ManualView& view;
    };

    SidebarFollower sidebarFollower { *this };
    bool forwardingWheel = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ManualView)
};

} // namespace qx::manual
