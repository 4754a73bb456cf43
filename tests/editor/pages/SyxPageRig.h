#pragma once

#include "core/preset/PresetJson.h"
#include "editor/support/EditorRig.h"
#include "editor/support/Pictures.h"
#include "editor/pages/QuestionBox.h"
#include "support/SyxFixtures.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// One page at the editor's page size on the rig's host, told of the
// processor's news as the editor tells its pages (a loaded preset or import
// and a changed sequence refresh it), with every status message kept and a
// folder for the files the page reads and writes.

namespace vorel::test
{

template <typename PageType>
struct SyxPageRig : EditorRig
{
    SyxPageRig()
    {
        host.setSize (1600, 720);
        place (page, { 0, 0, 1600, 720 });
        p().onStatus = [this] { statuses.add (p().getStatusMessage()); };
        p().onFseqChanged = [this] { page.refresh(); };
        p().onPresetLoaded = [this] { page.refresh(); };
        page.refresh();
    }

    ~SyxPageRig()
    {
        p().onStatus = nullptr;
        p().onFseqChanged = nullptr;
        p().onPresetLoaded = nullptr;
    }

    float param (const char* id) { return p().apvts.getRawParameterValue (id)->load(); }

    juce::File write (const juce::String& name, const syxtest::Bytes& bytes) const { return folder.write (name, bytes); }

    // The question the page asks before an export overwrites a file, while
    // it is open.
    qx::fs::ui::QuestionBox* openQuestion()
    {
        return page.question != nullptr && page.question->isVisible() ? page.question.get() : nullptr;
    }

    // Presses an answer of the open question as a user would.
    void answerQuestion (const juce::String& answer)
    {
        auto* question = openQuestion();
        ASSERT_NE (question, nullptr) << "no question open";
        auto& button = question->yesButton.getButtonText() == answer ? question->yesButton : question->noButton;
        ASSERT_EQ (button.getButtonText(), answer);
        button.triggerClick();
        pumpMessages();
    }

    PageType page { p() };
    juce::StringArray statuses;
    qx::fs::test::TempFolder folder;
};

// The voices of the factory presets, in program order: 32 real voices.
inline std::vector<qx::fs::VoiceData> factoryVoices (VORELProcessor& p)
{
    std::vector<qx::fs::VoiceData> voices;
    for (const auto& entry : p.copyPrograms())
        if (entry.factory)
            voices.push_back (qx::fs::presetFromJson (entry.data).voice);
    return voices;
}

inline syxtest::Bytes fileBytes (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    const auto* data = static_cast<const std::uint8_t*> (block.getData());
    return { data, data + block.getSize() };
}

// A click on a button as the framework delivers it to the button's owner.
inline void press (juce::Button& button)
{
    button.triggerClick();
    pumpMessages();
}

inline void savePagePicture (juce::Component& page, const juce::String& name)
{
    savePicture (render (page), name, "pages");
}

} // namespace vorel::test
