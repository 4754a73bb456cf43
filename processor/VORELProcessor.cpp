#include "processor/VORELProcessor.h"

#include "core/model/HostParams.h"
#include "processor/ResourceBundle.h"

VORELProcessor::VORELProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "VOREL", createLayout())
{
    // The weak reference's shared anchor is made lazily and not thread-safely
    // by the framework; making it here means notifications raised on a host
    // thread only ever copy it.
    weakSelf = this;

    const auto& rows = qx::fs::hostParams();
    paramValues.reserve (rows.size());
    tableParams.reserve (rows.size());
    for (const auto& row : rows)
    {
        paramValues.push_back (apvts.getRawParameterValue (row.id));
        tableParams.push_back (apvts.getParameter (row.id));
        jassert (paramValues.back() != nullptr && tableParams.back() != nullptr);
    }
    outputRow = qx::fs::hostParamIndex ("output");

    for (int cc = 0; cc < (int) ccParams.size(); ++cc)
        if (const char* id = qx::fs::Synth::ccToParam (cc))
            ccParams[(size_t) cc] = apvts.getParameter (id);

    const auto resources = ResourceBundle::embedded();
    fseqLibrary = readFactorySequences (resources);
    programs = readFactoryPresets (resources);
    rescanUserPresets();
    programSwitch.setReadyPrograms (makeReadyPrograms());

    if (programs.empty())
    {
        publishVoice();
        return;
    }
    currentProgram = 0;
    loadPresetData (qx::fs::presetFromJson (programs.front().data));
}

VORELProcessor::~VORELProcessor()
{
    // A program change under way ends first; one asked for and not begun is
    // dropped.
    programRequests.stop();
    // Posted notifications that arrive from now on find no processor.
    masterReference.clear();
    setIComponentHandler (nullptr);
    // Ask a running job to stop and wait for it without a time limit, before
    // anything it might reach goes.
    worker.stop();
}

const juce::String VORELProcessor::getName() const
{
    return "VOREL";
}

double VORELProcessor::getTailLengthSeconds() const
{
    return 12.0;
}

bool VORELProcessor::acceptsMidi() const
{
    return true;
}

bool VORELProcessor::producesMidi() const
{
    return false;
}

bool VORELProcessor::hasEditor() const
{
    return true;
}

void VORELProcessor::changeProgramName (int, const juce::String&) {}

bool VORELProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    return out == juce::AudioChannelSet::stereo() || out == juce::AudioChannelSet::mono();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VORELProcessor();
}
