#include "VORELEditor.h"

#include "editor/widgets/PlayedVoice.h"
#include "processor/VORELProcessor.h"

#include <algorithm>

// The two lines the front panel's LCD shows: the program on line 1, a status
// of the current page on line 2. The panel asks for both 30 times a second,
// so nothing here copies the sequence's frames.

namespace
{

juce::String upper (const std::string& name, int length)
{
    return juce::String::fromUTF8 (name.c_str()).toUpperCase().substring (0, length);
}

} // namespace

juce::String VORELEditor::lcdLine1() const
{
    // A voice from an imported bank is no program: its name under a
    // program's number would promise that program's sound.
    const auto number = proc.isProgramVoice() ? juce::String (proc.getCurrentProgram() + 1).paddedLeft ('0', 3)
                                              : juce::String ("---");
    return "P" + number + " " + proc.getPresetName().substring (0, 19) + (proc.isModified() ? "*" : "");
}

juce::String VORELEditor::lcdLine2() const
{
    static const char* const soloSuffixes[] { "", " V", " N" };
    const juce::String solo = soloSuffixes[std::clamp (proc.soloMode.load(), 0, 2)];

    switch (currentPage)
    {
        case 2:
            return qx::fs::ui::readPlayedVoice (proc, [this] (const qx::fs::VoiceData& voice) {
                       const int op = std::clamp (operatorPage.selectedOp, 0, 7);
                       const auto number = "OP" + juce::String (op + 1);
                       if (operatorPage.showUnvoiced)
                           return number + " NOISE  LVL " + juce::String (voice.nops[(size_t) op].level);
                       const auto& voiced = voice.ops[(size_t) op];
                       return number + " " + qx::fs::ui::formNames()[voiced.form & 7].toUpperCase() + " "
                              + qx::fs::ui::ratioText (voiced).toUpperCase();
                   })
                   + solo;
        case 3:
            return "VOICE COMMON" + solo;
        case 4:
            return proc.readCurrentFseq ([] (const qx::fs::FseqData& seq, const juce::String&) {
                return seq.frames.empty() ? juce::String ("FSEQ --")
                                          : "FSEQ " + upper (seq.name, 10) + " " + juce::String ((int) seq.frames.size());
            });
        case 5:
            return "EDIT PERFORM" + solo;
        case 6:
            return "EDIT EFFECT";
        case 7:
            return "UTILITY";
        default:
            break;
    }

    auto line = qx::fs::ui::readPlayedVoice (proc, [] (const qx::fs::VoiceData& voice) {
        return "ALG" + juce::String (voice.algorithm + 1).paddedLeft ('0', 2) + " FB" + juce::String (voice.feedback);
    });
    if (const auto* playing = proc.apvts.getRawParameterValue ("fseq"); playing != nullptr && playing->load() > 0.5f)
        proc.readCurrentFseq ([&line] (const qx::fs::FseqData& seq, const juce::String&) {
            if (! seq.frames.empty())
                line << " " << upper (seq.name, 8);
        });
    const int voices = proc.isAudioRunning() ? proc.activeVoices.load() : 0; // none sound once audio stopped
    return line.paddedRight (' ', 19) + juce::String (voices).paddedLeft (' ', 2) + "V" + solo;
}
