/*
 * Gathers the current sound into one preset, writes it to the user folder and has the processor
 * select it. The name is checked first, from blank through cleaned to usable as a file name, and
 * each failure sets a status message and returns before anything is written. Selection comes last,
 * so a failed write leaves the current program as it was.
 */
#include "PresetSave.h"

#include "core/model/HostParams.h"
#include "core/model/NameText.h"
#include "core/model/WriteFailure.h"
#include "core/preset/PresetFile.h"
#include "processor/VORELProcessor.h"

#include <utility>
#include <vector>

namespace qx::fs::ui
{

juce::File presetFileFor (const juce::File& folder, const juce::String& name)
{
    return qx::fs::userPresetFile (folder, name);
}

bool saveUserPreset (VORELProcessor& proc, const juce::String& typed)
{
    // Save pressed with nothing typed: the dialog has gone, so the row says
    // why nothing was saved.
    if (typed.trim().isEmpty())
    {
        proc.setStatus ("Nothing saved: the name is empty", true);
        return false;
    }

    const auto name = cleanName (typed);
    if (name.isEmpty())
    {
        proc.setStatus ("Could not save: the name has no visible character", true);
        return false;
    }

    const auto folder = qx::fs::userPresetFolder();
    const auto file = presetFileFor (folder, name);
    if (file == juce::File())
    {
        proc.setStatus ("Could not save \"" + name + "\": the name makes no file name", true);
        return false;
    }

    // Goes to makeUserPreset as a bare pointer without a count, so there must be one value per
    // host parameter; the assertion checks this in debug builds only.
    std::vector<float> values;
    values.reserve (proc.paramValues.size());
    for (const auto* value : proc.paramValues)
        values.push_back (value->load());
    jassert (values.size() == qx::fs::hostParams().size());

    // The callback returns copies, so the sequence and its library name come from the same read
    // and can be used after it ends.
    const auto [sequence, libraryName] = proc.readCurrentFseq ([] (const qx::fs::FseqData& seq, const juce::String& ref) {
        return std::pair (seq, ref);
    });
    const auto preset = qx::fs::makeUserPreset (name, proc.copyEditVoice(), values.data(), libraryName, sequence);

    if (const auto written = qx::fs::writePresetFile (file, preset); written.failed())
    {
        proc.setStatus ("Could not save " + file.getFullPathName() + ": " + written.getErrorMessage(), true);
        return false;
    }
    proc.selectSavedUserPreset (file, preset.name, preset.voice.name);
    return true;
}

} // namespace qx::fs::ui
