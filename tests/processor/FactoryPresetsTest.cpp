#include "FactoryPresetsTable.h"
#include "core/model/JsonParse.h"
#include "processor/ResourceBundle.h"
#include "processor/VORELProcessor.h"

#include <gtest/gtest.h>

// The factory library as a user meets it: the programs in order under the
// numbers, names and categories that hosts and saved projects refer to, each
// one from its own resource and loading its sequence or none, and effects
// that every preset chose for itself.

namespace
{

using vorel::test::factoryPrograms;

TEST (FactoryPresets, StartUpListsThe32ProgramsOfTheTableInOrderAndLoadsTheFirst)
{
    VORELProcessor p;
    const auto bundle = ResourceBundle::embedded();
    ASSERT_EQ (p.getNumPrograms(), (int) factoryPrograms.size());
    for (int i = 0; i < p.getNumPrograms(); ++i)
    {
        const auto& program = factoryPrograms[(size_t) i];
        SCOPED_TRACE (juce::String (i) + " " + program.name);
        EXPECT_EQ (p.getProgramName (i), juce::String (program.name));
        EXPECT_EQ (p.programs[(size_t) i].category, juce::String (program.category));
        EXPECT_EQ (p.programs[(size_t) i].data.getProperty ("fseq", {}).toString(), juce::String (program.fseq));
        EXPECT_TRUE (p.programs[(size_t) i].factory);

        ASSERT_TRUE (bundle.names.contains (program.resource));
        const auto resource = qx::fs::json::parse (bundle.text (program.resource));
        EXPECT_EQ (resource.getProperty ("name", {}).toString(), juce::String (program.name));
    }

    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.presetName, "Talking Formants");
    EXPECT_EQ (p.currentFseq.name, "Quenloft");
    EXPECT_EQ (p.fseqRef, "Quenloft");
    EXPECT_FALSE (p.currentFseq.frames.empty());
}

TEST (FactoryPresets, EachProgramLoadsItsSequenceOrNone)
{
    VORELProcessor p;
    for (int i = 0; i < (int) factoryPrograms.size(); ++i)
    {
        const auto& program = factoryPrograms[(size_t) i];
        SCOPED_TRACE (program.name);
        p.setCurrentProgram (i);
        EXPECT_EQ (p.fseqRef, juce::String (program.fseq));
        EXPECT_EQ (p.currentFseq.frames.empty(), *program.fseq == 0);
        // A preset that names a sequence plays it.
        EXPECT_EQ (p.apvts.getRawParameterValue ("fseq")->load(), *program.fseq == 0 ? 0.0f : 1.0f);
    }
}

// A preset that leaves out a send inherits the chorus and hall defaults
// whether they suit it or not: a talker's pauses fill with reverb, a bass
// goes soft. Every factory preset says what it sends where.
TEST (FactoryPresets, EveryPresetSetsItsEffectSends)
{
    VORELProcessor p;
    for (int i = 0; i < (int) factoryPrograms.size(); ++i)
    {
        SCOPED_TRACE (factoryPrograms[(size_t) i].name);
        const auto params = p.programs[(size_t) i].data.getProperty ("params", {});
        for (const char* id : { "var_send", "rev_send" })
            EXPECT_TRUE (params.hasProperty (id)) << id;
    }
}

} // namespace
