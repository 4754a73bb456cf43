#pragma once

#include "editor/support/Pictures.h"
#include "processor/ProcessorRig.h"

#include <initializer_list>

// A prepared processor playing factory material, for the views to show what
// the instrument really does; pictures of the views go to pages/views. Its
// clock stands still, so audio that ran counts as running until a test
// moves the clock on, however long the test takes to look.

namespace vorel::test
{

struct ViewRig : ProcessorRig
{
    // The rate a host announces before it prepares, which the views read.
    ViewRig()
    {
        p().setRateAndBufferSizeDetails (48000.0, block);
        p().clock.hold();
    }

    // Loads the factory program of that name as a host's program change does.
    void loadFactoryPreset (const juce::String& name)
    {
        const auto programs = p().copyPrograms();
        for (size_t i = 0; i < programs.size(); ++i)
            if (programs[i].factory && programs[i].name == name)
            {
                p().setCurrentProgram ((int) i);
                process(); // takes the reset the load queued
                return;
            }
        ADD_FAILURE() << "no factory preset " << name;
    }

    // Strikes the notes and plays on for a number of blocks.
    void hold (std::initializer_list<int> notes, int blocks)
    {
        for (auto n : notes)
            noteOn (n);
        for (int b = 0; b < blocks; ++b)
            process();
    }
};

inline void saveViewPicture (const juce::Image& image, const juce::String& name)
{
    savePicture (image, name, "pages/views");
}

// A colour darker than the LCD glass ever is: ink, or a mark drawn in it.
inline bool inked (juce::Colour c, float below = 0.45f)
{
    return c.getBrightness() < below;
}

} // namespace vorel::test
