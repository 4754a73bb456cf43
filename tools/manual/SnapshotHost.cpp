#include "processor/VORELProcessor.h"

#include "core/fs1r/SysexBulk.h"
#include "core/fs1r/VoiceBulk.h"
#include "core/preset/PresetJson.h"

#include <iostream>

// vorel_snapshots: one picture of the editor for the manual
// (tools/manual/take-screenshots.sh runs it once per picture).
//
// It opens the editor on a processor that a thread of its own renders in real
// time, as the standalone application's sound card would, so that the chord
// the screenshot hook holds lights the keys and moves the meters. The hook
// itself, in the editor, reads VOREL_SNAPSHOT and the other variables, puts
// the editor into that state and writes the PNG; this program only waits for
// the file. With VOREL_SNAPSHOT_BANK=1 it imports the factory voices as an
// FS1R bank once the editor is open, so that the Utility page shows a bank to
// browse and the status line the import's message.

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;

class RealTimeAudio : public juce::Thread
{
public:
    explicit RealTimeAudio (juce::AudioProcessor& p) : juce::Thread ("Snapshot audio"), processor (p) {}

    void run() override
    {
        juce::AudioBuffer<float> buffer (std::max (processor.getTotalNumOutputChannels(), 1), blockSize);
        juce::MidiBuffer midi;
        auto due = juce::Time::getMillisecondCounterHiRes();
        while (! threadShouldExit())
        {
            buffer.clear();
            midi.clear();
            processor.processBlock (buffer, midi);
            due += 1000.0 * blockSize / sampleRate;
            const auto early = due - juce::Time::getMillisecondCounterHiRes();
            if (early > 1.0)
                wait ((int) early);
        }
    }

private:
    juce::AudioProcessor& processor;
};

// Every factory voice as one FS1R voice bulk after another.
bool writeFactoryBank (VORELProcessor& processor, const juce::File& file)
{
    juce::MemoryOutputStream bytes;
    for (const auto& entry : processor.programs)
    {
        if (! entry.factory)
            continue;
        const auto voice = qx::fs::presetFromJson (entry.data).voice;
        const auto message = qx::fs::syx::wrap (qx::fs::syx::voiceAddress, 0, 0, qx::fs::syx::writeVoiceData (voice));
        bytes.write (message.data(), message.size());
    }
    return file.replaceWithData (bytes.getData(), bytes.getDataSize());
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI gui;

    const auto path = juce::SystemStats::getEnvironmentVariable ("VOREL_SNAPSHOT", {});
    if (! juce::File::isAbsolutePath (path))
    {
        std::cerr << "VOREL_SNAPSHOT must name the picture to write, as an absolute path\n";
        return 2;
    }
    const juce::File picture (path);
    picture.deleteFile();

    std::unique_ptr<juce::AudioProcessor> plugin (createPluginFilter());
    auto* processor = dynamic_cast<VORELProcessor*> (plugin.get());
    if (processor == nullptr)
        return 2;
    processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);

    RealTimeAudio audio (*processor);
    audio.startThread (juce::Thread::Priority::high);
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
        // Imported with the editor open, so that its status line shows the
        // import's message as a user's import would.
        if (juce::SystemStats::getEnvironmentVariable ("VOREL_SNAPSHOT_BANK", "0") == "1")
        {
            const juce::TemporaryFile bank (".syx");
            if (writeFactoryBank (*processor, bank.getFile()))
            {
                const auto message = processor->importSyx (bank.getFile());
                processor->setStatus (message);
                std::cout << message << "\n";
            }
        }
        // The hook writes its picture 3.2 s after the editor opened.
        const auto giveUp = juce::Time::getMillisecondCounter() + 10000;
        while (! picture.existsAsFile() && juce::Time::getMillisecondCounter() < giveUp)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    }
    audio.stopThread (2000);
    processor->releaseResources();

    if (! picture.existsAsFile())
    {
        std::cerr << "the editor wrote no picture to " << path << "\n";
        return 1;
    }
    return 0;
}
