#include "Display.h"

#include <juce_events/juce_events.h>

#include <cstdio>

// The standalone application's entry point: the framework's own, once a
// display is there. Without one the framework's window code crashes on its
// first window; started from a terminal with no graphical session (over ssh,
// or with DISPLAY unset) VOREL says why in one line and stops instead.

// The framework's standalone wrapper makes the application object.
juce::JUCEApplicationBase* juce_CreateApplication();

int main (int argc, char* argv[])
{
    if (! vorel::canOpenDisplay())
    {
        std::fputs ("VOREL needs a graphical display: no X server answers (is DISPLAY set?)\n", stderr);
        return 1;
    }
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
