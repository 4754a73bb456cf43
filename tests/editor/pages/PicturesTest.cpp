#include "core/preset/PresetJson.h"
#include "editor/support/EditorRig.h"
#include "editor/support/Mouse.h"
#include "editor/widgets/NumField.h"
#include "editor/support/Pictures.h"
#include "editor/pages/CommonFields.h"
#include "editor/pages/EgView.h"
#include "editor/pages/OperatorFields.h"

#include <gtest/gtest.h>

// Pictures of the envelope views over factory voices and of the field tables
// as columns of value fields, to be looked at.

using namespace vorel::test;
using V = qx::fs::VoiceData;

namespace
{

void loadFactoryPreset (VORELProcessor& p, const juce::String& name)
{
    for (const auto& entry : p.copyPrograms())
        if (entry.factory && entry.name == name)
        {
            p.loadPresetData (qx::fs::presetFromJson (entry.data));
            return;
        }
    FAIL() << "no factory preset " << name;
}

// The view at the size its page gives it, with the mouse over one point.
juce::Image envelopePicture (EditorRig& rig, qx::fs::ui::EgModel model, juce::Rectangle<int> bounds, int hovered)
{
    qx::fs::ui::EgView view (rig.p(), std::move (model));
    rig.place (view, bounds);
    Mouse mouse (view);
    view.mouseMove (mouse.event (view.points()[(size_t) hovered], 0));
    return render (view);
}

} // namespace

TEST (Pictures, EveryEnvelopeKindOverAFactoryVoice)
{
    EditorRig rig;
    rig.host.setSize (1100, 600);
    const juce::Rectangle<int> operatorView { 0, 0, 1004, 229 };

    loadFactoryPreset (rig.p(), "Res Brass");
    savePicture (envelopePicture (rig, qx::fs::ui::ampEgModel (0, false), operatorView, 3), "eg_amplitude", "pages");
    savePicture (envelopePicture (rig, qx::fs::ui::pitchEgModel(), { 0, 0, 547, 232 }, 0), "eg_pitch", "pages");

    loadFactoryPreset (rig.p(), "Resonant Sweep Pad");
    savePicture (envelopePicture (rig, qx::fs::ui::filterEgModel(), { 0, 0, 478, 500 }, 1), "eg_filter", "pages");

    // No factory voice moves a frequency envelope: give the frmt formant of
    // Formant Clav one the way a user would, by dragging.
    loadFactoryPreset (rig.p(), "Formant Clav");
    qx::fs::ui::EgView freq (rig.p(), qx::fs::ui::freqEgModel (2, false));
    rig.place (freq, operatorView);
    Mouse mouse (freq);
    mouse.down (freq.points()[0]);
    mouse.dragBy (0.0f, 60.0f);
    mouse.up();
    mouse.down (freq.points()[1]);
    mouse.dragBy (60.0f, -70.0f);
    mouse.up();
    mouse.down (freq.points()[2]);
    mouse.dragBy (200.0f, 0.0f);
    mouse.up();
    const auto feg = rig.voice().ops[2].feg;
    EXPECT_EQ (feg.initialLevel, -32);
    EXPECT_EQ (feg.attackLevel, 37);
    EXPECT_GT (feg.decayTime, 0);
    freq.mouseMove (mouse.event (freq.points()[1], 0));
    savePicture (render (freq), "eg_frequency", "pages");
}

TEST (Pictures, EachFieldTableAsAColumnOfValueFields)
{
    EditorRig rig;
    // Res Brass: sine and res1 operators in ratio mode, so the picture shows
    // rows greyed out; its Formant knob slots are all off.
    loadFactoryPreset (rig.p(), "Res Brass");
    rig.p().editVoiceWith ([] (V& v) {
        v.ops[0].fixed = false;
        v.nops[0].mode = 1;
        v.fmKnob[0] = { 2, 1, 3, -20 };
        v.carrierAtt = { 0, 1, 3, 15, 0, 0, 0, 2 };
        return true;
    });

    std::vector<std::vector<qx::fs::ui::VField>> columns {
        qx::fs::ui::voicedOscFields (2), qx::fs::ui::voicedLevelFields (0), qx::fs::ui::unvoicedFields (0),
        qx::fs::ui::pitchEgFields(), qx::fs::ui::filterFields(), qx::fs::ui::carrierFields(),
    };
    auto lfos = qx::fs::ui::lfo1Fields();
    for (auto& row : qx::fs::ui::lfo2Fields())
        lfos.push_back (row);
    columns.insert (columns.begin() + 4, lfos);
    auto knobs = qx::fs::ui::knobSlotFields (false, 0);
    for (auto& row : qx::fs::ui::knobSlotFields (true, 0))
        knobs.push_back (row);
    columns.push_back (knobs);

    constexpr int width = 150, pitch = 46;
    rig.host.setSize ((int) columns.size() * (width + 10) + 10, 19 * pitch + 10);
    std::vector<std::unique_ptr<qx::fs::ui::NumField>> fields;
    for (size_t c = 0; c < columns.size(); ++c)
        for (size_t r = 0; r < columns[c].size(); ++r)
        {
            fields.push_back (std::make_unique<qx::fs::ui::NumField> (rig.p(), columns[c][r], false));
            rig.place (*fields.back(), { 10 + (int) c * (width + 10), 10 + (int) r * pitch, width, 40 });
        }

    juce::Image picture (juce::Image::ARGB, rig.host.getWidth(), rig.host.getHeight(), true);
    {
        juce::Graphics g (picture);
        g.fillAll (juce::Colour (qx::fs::ui::col::panel));
        rig.host.paintEntireComponent (g, true);
    }
    savePicture (picture, "field_columns", "pages");

    // The greyed rows of a sine operator in ratio mode read "--".
    EXPECT_FALSE (fields[5]->isActive());
}
