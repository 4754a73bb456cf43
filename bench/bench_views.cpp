// The message thread's share of one core while every animated view is on
// screen at 100 % scale, as the Play and Fseq pages place them: the
// algorithm graph with level bars, the output spectrum, both sequence
// displays and the operator spectrum, in a real window, their timers
// running, while an audio thread plays a factory preset with its sequence
// in real time. Measured first with a chord sounding (every view moving),
// then after the notes have died away.
// Needs a display: xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" build-release/bench/bench_views

#include "editor/pages/views/AlgoView.h"
#include "editor/pages/views/FseqView.h"
#include "editor/pages/views/ScopeView.h"
#include "editor/pages/views/SpectrumView.h"
#include "processor/VORELProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <ctime>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;
constexpr int chord[] { 57, 64, 69, 72 };

double threadSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1e-9 * (double) t.tv_nsec;
}

// Plays blocks at the pace a sound card would ask for them, the chord
// struck anew every two seconds so the levels and the playhead keep moving.
class Player : public juce::Thread
{
public:
    explicit Player (VORELProcessor& p) : juce::Thread ("player"), proc (p) {}

    std::atomic<bool> playing { true };

private:
    void run() override
    {
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        const double blockMs = 1000.0 * block / rate;
        double next = juce::Time::getMillisecondCounterHiRes();
        int blocks = 0;
        bool sounding = false;
        while (! threadShouldExit())
        {
            midi.clear();
            const bool strike = playing && blocks % (int) (2.0 * rate / block) == 0;
            if (sounding && (strike || ! playing))
                for (auto n : chord)
                    midi.addEvent (juce::MidiMessage::noteOff (1, n), 0);
            if (strike)
                for (auto n : chord)
                    midi.addEvent (juce::MidiMessage::noteOn (1, n, (juce::uint8) 100), 1);
            sounding = strike || (sounding && playing);
            buffer.clear();
            proc.processBlock (buffer, midi);
            ++blocks;
            next += blockMs;
            const double wait = next - juce::Time::getMillisecondCounterHiRes();
            if (wait > 0.0)
                juce::Thread::sleep ((int) wait);
        }
    }

    VORELProcessor& proc;
};

struct Scene : juce::Component
{
    explicit Scene (VORELProcessor& p) : algo (p, true), scope (p), fseqSmall (p), fseqLarge (p), spectrum (p)
    {
        for (auto* c : std::initializer_list<juce::Component*> { &algo, &scope, &fseqSmall, &fseqLarge, &spectrum })
            addAndMakeVisible (c);
        algo.setBounds (12, 12, 772, 330);
        scope.setBounds (12, 352, 772, 272);
        fseqSmall.setBounds (796, 12, 400, 240);
        spectrum.setBounds (796, 262, 790, 260);
        fseqLarge.setBounds (12, 636, 1576, 389);
        setSize (1600, 1037);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff11161cu)); }

    qx::fs::ui::AlgoView algo;
    qx::fs::ui::ScopeView scope;
    qx::fs::ui::FseqView fseqSmall, fseqLarge;
    qx::fs::ui::SpectrumView spectrum;
};

class ViewsBench : public juce::JUCEApplication, private juce::Timer
{
public:
    const juce::String getApplicationName() override { return "bench_views"; }
    const juce::String getApplicationVersion() override { return "1"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        proc = std::make_unique<VORELProcessor>();
        proc->setRateAndBufferSizeDetails (rate, block);
        proc->prepareToPlay (rate, block);
        const auto programs = proc->copyPrograms();
        for (size_t i = 0; i < programs.size(); ++i)
            if (programs[i].name == "Shoo Bee Doo")
                proc->setCurrentProgram ((int) i);

        window = std::make_unique<juce::DocumentWindow> ("bench_views", juce::Colours::black, 0);
        window->setUsingNativeTitleBar (false);
        window->setTitleBarHeight (0);
        window->setContentOwned (new Scene (*proc), true);
        window->setTopLeftPosition (0, 0);
        window->setVisible (true);

        player = std::make_unique<Player> (*proc);
        player->startThread (juce::Thread::Priority::highest);
        startTimer (phaseMs[0]);
    }

    void shutdown() override
    {
        player->stopThread (2000);
        window = nullptr;
        proc = nullptr;
    }

private:
    // Warm-up, measured with the chord, the release dying away, measured
    // silent.
    static constexpr int phaseMs[] { 2000, 10000, 4000, 6000 };

    void timerCallback() override
    {
        const double cpu = threadSeconds(), wall = juce::Time::getMillisecondCounterHiRes() * 0.001;
        if (phase == 1 || phase == 3)
            std::printf ("%-32s %5.2f %% of one core\n",
                         phase == 1 ? "message thread, chord sounding:" : "message thread, silent:",
                         100.0 * (cpu - cpuAt) / (wall - wallAt));
        cpuAt = cpu;
        wallAt = wall;
        if (phase == 1)
            player->playing = false;
        if (++phase == (int) std::size (phaseMs))
        {
            stopTimer();
            quit();
            return;
        }
        startTimer (phaseMs[phase]);
    }

    std::unique_ptr<VORELProcessor> proc;
    std::unique_ptr<juce::DocumentWindow> window;
    std::unique_ptr<Player> player;
    int phase = 0;
    double cpuAt = 0.0, wallAt = 0.0;
};

juce::JUCEApplicationBase* createBench()
{
    return new ViewsBench();
}
} // namespace

// The framework's application start-up, so the window gets the X error
// handling of a real application; the usual macro is barred in a program
// built with the plugin's code.
int main (int argc, char* argv[])
{
    juce::JUCEApplicationBase::createInstance = &createBench;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
