/*
 * Converts presets to and from JSON and builds the preset that a user save writes. The reader
 * keeps every parameter it finds, while the host parameter table decides what is collected for a
 * save and what is written out, leaving global rows aside in both. A named sequence takes
 * precedence over sequence data in both of those steps too.
 */
#include "core/preset/PresetJson.h"

#include "core/fs1r/FseqCodec.h"
#include "core/model/HostParams.h"
#include "core/model/NameText.h"
#include "core/model/VoiceJson.h"

#include <cmath>

namespace qx::fs
{
namespace
{

// The voice reader names a voice without "name" "Init Voice"; a preset's
// voice is then named after the preset.
void nameVoiceAfterPreset (Preset& p)
{
    // The voice takes the first 10 characters, so a preset "Midnight Express" names it "Midnight
    // E".
    if (p.voice.name == "Init Voice")
        p.voice.name = p.name.substring (0, 10).toStdString();
}

} // namespace

Preset presetFromJson (const juce::var& json)
{
    Preset p;
    const auto* obj = json.getDynamicObject(); // isObject() is also true for arrays
    // For anything but an object obj is null: has gives false and get a void var, so the defaults
    // of Preset stay.
    const auto has = [obj] (const char* key) { return obj != nullptr && obj->hasProperty (key); };
    const auto get = [obj] (const char* key) { return obj != nullptr ? obj->getProperty (key) : juce::var(); };

    if (has ("name"))
        p.name = cleanName (get ("name").toString());
    if (has ("category"))
        p.category = get ("category").toString();

    p.voice = voiceFromJson (get ("voice"));
    // Must follow the reading of both name and voice, as it tests the one and copies from the
    // other.
    nameVoiceAfterPreset (p);

    // Ids are not checked against the table here; presetToJson drops the unknown ones when it
    // writes.
    if (auto* params = get ("params").getDynamicObject())
        p.params = params->getProperties();

    if (has ("fseq"))
        p.fseq = get ("fseq").toString();
    if (has ("fseqData"))
        p.fseqData = fseqFromBase64 (get ("fseqData").toString());
    return p;
}

Preset makeUserPreset (const juce::String& name, const VoiceData& voice, const float* valuesInTableOrder,
                       const juce::String& libraryFseqName, const FseqData& sequence)
{
    Preset p;
    p.name = cleanName (name);
    p.category = "User";
    p.voice = voice;
    p.voice.name = p.name.substring (0, 10).toStdString();

    const auto& rows = hostParams();
    // The index counts global rows as well, so valuesInTableOrder must hold a value for every row,
    // even those skipped here.
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const float value = valuesInTableOrder[i];
        // The margin absorbs float rounding: with a default of 0.5, 0.50005 is left out and 0.5002
        // is stored.
        if (! rows[i].global && std::abs (value - rows[i].def) > 0.0001f)
            p.params.set (rows[i].id, (double) value);
    }

    if (libraryFseqName.isNotEmpty())
        p.fseq = libraryFseqName;
    else
        p.fseqData = sequence;
    return p;
}

juce::var presetToJson (const Preset& preset)
{
    auto* root = new juce::DynamicObject();
    // The var shares ownership of the reference-counted object from here on, so root needs no
    // delete.
    juce::var result (root);
    root->setProperty ("name", preset.name);
    root->setProperty ("category", preset.category);
    root->setProperty ("voice", voiceToJson (preset.voice));

    auto* params = new juce::DynamicObject();
    root->setProperty ("params", params);
    // Walking the table instead of preset.params is what gives table order and leaves out unknown
    // ids.
    for (const auto& row : hostParams())
        if (! row.global)
            if (const auto* value = preset.params.getVarPointer (row.id))
                params->setProperty (row.id, *value);

    if (preset.fseq.isNotEmpty())
        root->setProperty ("fseq", preset.fseq);
    else if (! preset.fseqData.frames.empty())
        root->setProperty ("fseqData", fseqToBase64 (preset.fseqData));
    return result;
}

} // namespace qx::fs
