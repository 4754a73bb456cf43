#pragma once

#include "editor/support/EditorRig.h"
#include "editor/support/Mouse.h"
#include "editor/pages/PlayPage.h"
#include "support/IsolatedConfig.h"

#include <gtest/gtest.h>

#include <memory>

// The Play page over a processor whose program list holds the 32 factory
// presets and the user preset files a test wrote into the isolated config
// folder; the folder is emptied again when the rig goes.

namespace vorel::test
{

struct UserPresetFolder
{
    UserPresetFolder() { folder.deleteRecursively(); }
    ~UserPresetFolder() { folder.deleteRecursively(); }

    juce::File write (const juce::String& fileName, const juce::String& text) const
    {
        folder.createDirectory();
        const auto file = folder.getChildFile (fileName);
        EXPECT_TRUE (file.replaceWithText (text)) << fileName;
        return file;
    }

    juce::File folder = IsolatedConfig::get().presetFolder();
};

struct PlayPageRig
{
    // Files are written before the processor lists them.
    explicit PlayPageRig (std::function<void (const UserPresetFolder&)> writeFiles = {})
    {
        if (writeFiles)
            writeFiles (files);
        editor = std::make_unique<EditorRig>();
        p().setCurrentProgram (0);
        page = std::make_unique<qx::fs::ui::PlayPage> (p());
        editor->place (*page, { 0, 0, 1600, 720 });
        // As the editor does: a loaded preset refreshes the pages.
        p().onPresetLoaded = [this] {
            ++loads;
            page->refresh();
        };
        page->refresh();
    }

    ~PlayPageRig()
    {
        p().onPresetLoaded = nullptr;
        page.reset();
        editor.reset();
    }

    VORELProcessor& p() { return editor->p(); }

    juce::TextButton& button (const juce::String& caption)
    {
        for (auto* b : page->categoryButtons)
            if (b->getButtonText() == caption)
                return *b;
        for (auto* b : { &page->prevButton, &page->nextButton, &page->saveButton })
            if (b->getButtonText() == caption)
                return *b;
        ADD_FAILURE() << "no button " << caption;
        return page->saveButton;
    }

    void click (juce::Component& c) { Mouse (c).click (c.getLocalBounds().getCentre().toFloat()); }

    // A click on a row of the preset list, given to the component the list
    // shows there, as the mouse would.
    void clickRow (int row)
    {
        auto& list = page->presetList;
        list.scrollToEnsureRowIsOnscreen (row);
        const auto at = list.getRowPosition (row, true).getCentre();
        auto* rowComponent = list.getComponentAt (at);
        ASSERT_TRUE (rowComponent != nullptr && rowComponent != &list) << "row " << row << " is not on screen";
        Mouse (*rowComponent).click (rowComponent->getLocalPoint (&list, at).toFloat());
    }

    // The names the list shows, in order.
    juce::StringArray listed()
    {
        const auto programs = p().copyPrograms();
        juce::StringArray names;
        for (int r : page->rows)
            names.add (programs[(size_t) r].name);
        return names;
    }

    juce::String fseqRef() const
    {
        return editor->p().readCurrentFseq ([] (const qx::fs::FseqData&, const juce::String& ref) { return ref; });
    }

    UserPresetFolder files;
    int loads = 0;
    std::unique_ptr<EditorRig> editor;
    std::unique_ptr<qx::fs::ui::PlayPage> page;
};

} // namespace vorel::test
