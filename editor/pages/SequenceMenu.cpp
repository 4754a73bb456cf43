/*
 * Item ids are library indices plus one, since a JUCE combo box keeps id 0 for "nothing selected":
 * showing adds the one and choosing takes it off again.
 */
#include "SequenceMenu.h"

#include "processor/VORELProcessor.h"

namespace qx::fs::ui
{

void showSequences (juce::ComboBox& box, VORELProcessor& proc)
{
    box.clear (juce::dontSendNotification);
    // The library is fixed once the processor is built.
    for (size_t k = 0; k < proc.fseqLibrary.size(); ++k)
        box.addItem (juce::String::fromUTF8 (proc.fseqLibrary[k].name.c_str()), (int) k + 1);

    // One read yields both index and text, so the two describe the same sequence.
    const auto [index, text] = proc.readCurrentFseq ([&proc] (const qx::fs::FseqData& seq, const juce::String& ref) {
        const int found = proc.libraryIndexOf (ref);
        return std::pair (found, seq.frames.empty() ? juce::String ("No Fseq")
                                                    : juce::String::fromUTF8 (seq.name.c_str()) + " (own)");
    });
    if (index >= 0)
        box.setSelectedId (index + 1, juce::dontSendNotification);
    else
        box.setText (text, juce::dontSendNotification);
}

void chooseSequence (VORELProcessor& proc, int id)
{
    // The box reports id 0 while it shows text that is no item, such as "No Fseq".
    if (id <= 0 || id > (int) proc.fseqLibrary.size())
        return;
    proc.setFseqFromLibrary (id - 1);
    proc.setValue ("fseq", 1.0f);
}

} // namespace qx::fs::ui
