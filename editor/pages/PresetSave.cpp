#include "PresetSave.h"

#include "core/model/HostParams.h"
#include "core/preset/PresetFile.h"
#include "processor/VORELProcessor.h"

#include <utility>
#include <vector>

namespace qx::fs::ui
{

namespace
{
    bool isControl (juce::juce_wchar c)
    {
        return c < 0x20 || (c >= 0x7f && c < 0xa0);
    }

    juce::String withoutControls (const juce::String& s)
    {
        juce::String out;
        for (auto p = s.getCharPointer(); ! p.isEmpty(); ++p)
            if (! isControl (*p))
                out += juce::String::charToString (*p);
        return out;
    }
}

juce::File presetFileFor (const juce::File& folder, const juce::String& name)
{
    const auto stem = juce::File::createLegalFileName (withoutControls (name)).trimCharactersAtStart (". ");
    if (stem.trim().isEmpty())
        return {};
    const auto file = qx::fs::userPresetFile (folder, stem);
    // The characters that could lead out of the folder are gone; this only
    // keeps that promise should the rules above ever change.
    return file.getParentDirectory() == folder ? file : juce::File();
}

bool saveUserPreset (VORELProcessor& proc, const juce::String& typed)
{
    const auto name = typed.trim();
    if (name.isEmpty())
        return false;

    const auto file = presetFileFor (qx::fs::userPresetFolder(), name);
    if (file == juce::File())
    {
        proc.setStatus ("Could not save \"" + withoutControls (name) + "\": the name makes no file name");
        return false;
    }

    std::vector<float> values;
    values.reserve (proc.paramValues.size());
    for (const auto* value : proc.paramValues)
        values.push_back (value->load());
    jassert (values.size() == qx::fs::hostParams().size());

    const auto [sequence, libraryName] = proc.readCurrentFseq ([] (const qx::fs::FseqData& seq, const juce::String& ref) {
        return std::pair (seq, ref);
    });
    const auto preset = qx::fs::makeUserPreset (name, proc.copyEditVoice(), values.data(), libraryName, sequence);

    if (! qx::fs::writePresetFile (file, preset))
    {
        proc.setStatus ("Could not save " + file.getFullPathName());
        return false;
    }
    proc.selectSavedUserPreset (file, preset.name, preset.voice.name);
    return true;
}

} // namespace qx::fs::ui
