/*
 * Checks Page, which owns the fields and widgets of one editor page and lists the fields its
 * cursor can visit. Fields come from addField() and other widgets from make(); both hand back a
 * plain pointer while the page keeps the ownership and adds the component as a child. The tests
 * follow the order of children and of destruction, the choice of cursor stops as the voice
 * changes, and the arguments that make() passes on to different widget types.
 */
#include "editor/support/EditorRig.h"
#include "editor/support/FieldRows.h"
#include "editor/widgets/Page.h"
#include "editor/widgets/ParamBox.h"
#include "editor/widgets/ParamKnob.h"

#include <gtest/gtest.h>

using namespace qx::fs::ui;
using namespace vorel::test;

namespace
{

// A widget that notes, as it goes, its tag and how many fields its page
// still has.
struct Witness : juce::Component
{
    // Keeps references to the page and the log, so both must still be usable when the destructor
    // runs. The destructor reads page.fields, which works only while the page destroys its widgets
    // ahead of its fields.
    Witness (Page& p, std::vector<juce::String>& l, juce::String t) : page (p), log (l), tag (std::move (t)) {}
    ~Witness() override { log.push_back (tag + " with " + juce::String ((int) page.fields.size()) + " fields"); }
    Page& page;
    std::vector<juce::String>& log;
    juce::String tag;
};

} // namespace

TEST (Page, OwnsItsFieldsAndWidgetsInOrderAndLetsTheWidgetsGoFirst)
{
    EditorRig rig;
    // Declared outside the block below, so that it outlives the page and can be read once the
    // witnesses have written to it.
    std::vector<juce::String> log;
    {
        Page page (rig.p());
        auto* level = page.addField (levelRow(), false);
        auto* form = page.addField (formRow(), true);
        ASSERT_EQ (page.fields.size(), 2u);
        EXPECT_EQ (page.fields[0].get(), level);
        EXPECT_TRUE (form->compact);
        EXPECT_TRUE (level->isVisible());
        // Fields become children in the order they are added, so the second has index 1, and the
        // button made later lands at 2.
        EXPECT_EQ (page.getIndexOfChildComponent (form), 1);

        // C strings arrive as juce::String: a button is named and captioned.
        auto* button = page.make<juce::TextButton> ("Create Fseq");
        EXPECT_EQ (button->getButtonText(), "Create Fseq");
        EXPECT_EQ (button->getName(), "Create Fseq");
        EXPECT_EQ (page.getIndexOfChildComponent (button), 2) << "not on top of the earlier children";
        page.make<Witness> (page, log, "first");
        page.make<Witness> (page, log, "second");
        // The button and the two witnesses; fields are kept in their own list and do not count
        // here.
        EXPECT_EQ (page.children.size(), 3u);
    }
    // The widgets go in reverse order of making, and each still finds both fields in place, so a
    // widget may refer to a field until its own end.
    EXPECT_EQ (log, (std::vector<juce::String> { "second with 2 fields", "first with 2 fields" }));
}

TEST (Page, TheCursorStopsAtVisibleActiveFieldsInOrder)
{
    EditorRig rig;
    Page page (rig.p());
    auto* level = page.addField (levelRow(), false);
    auto* skirt = page.addField (skirtRow(), false); // a sine reads no skirt
    auto* form = page.addField (formRow(), false);
    auto* detune = page.addField (rangeRow (-7, 7), false);
    detune->setVisible (false);
    // Skirt is left out because the voice does not read it, detune because it is hidden itself.
    EXPECT_EQ (page.cursorFields(), (std::vector<NumField*> { level, form }));

    // The page itself need not be showing; a field turns active with the voice.
    rig.p().editVoiceWith ([] (qx::fs::VoiceData& v) {
        v.ops[0].form = 2;
        return true;
    });
    // Form 2 reads the skirt. The field appears between the others, at the place where it was
    // added, and not at the end.
    EXPECT_EQ (page.cursorFields(), (std::vector<NumField*> { level, skirt, form }));

    Page inactiveOnly (rig.p());
    auto unread = skirtRow();
    unread.active = [] (const qx::fs::VoiceData&) { return false; };
    inactiveOnly.addField (unread, false);
    inactiveOnly.addField (unread, true);
    EXPECT_TRUE (inactiveOnly.cursorFields().empty());
}

TEST (Page, MakesTheParameterControlsAndStockWidgetsThePagesUse)
{
    EditorRig rig;
    Page page (rig.p());
    auto* box = page.make<ParamBox> (page.proc, "porta", "Portamento");
    auto* helped = page.make<ParamBox> (page.proc, "ins_type", "Insertion", "the insertion effect");
    auto* knob = page.make<ParamKnob> (page.proc, "attack", "Attack", "");
    auto* combo = page.make<juce::ComboBox>();
    auto* text = page.make<juce::TextEditor>();
    // A parameter was found for the id. The help argument may be left out, and is then empty.
    EXPECT_NE (box->param, nullptr);
    EXPECT_TRUE (box->help.isEmpty());
    EXPECT_EQ (helped->help, "the insertion effect");
    EXPECT_EQ (knob->paramId, "attack");
    EXPECT_TRUE (combo->getName().isEmpty());
    EXPECT_TRUE (text->getName().isEmpty());
    // Equal counts show that each widget was stored and also added to the page, once each.
    EXPECT_EQ (page.children.size(), 5u);
    EXPECT_EQ (page.getNumChildComponents(), 5);
}
