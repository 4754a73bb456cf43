#include "FactoryPresetsTable.h"
#include "processor/VORELProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>

// The factory library as a user meets it: the programs in order, each one
// loading its sequence, every sequence of the library heard in some program,
// and effects that every preset chose for itself.

namespace
{

using vorel::test::factoryPrograms;

TEST (FactoryPresets, StartUpListsThe32ProgramsInOrderAndLoadsTheFirst)
{
    VORELProcessor p;
    ASSERT_EQ (p.getNumPrograms(), (int) factoryPrograms.size());
    for (int i = 0; i < p.getNumPrograms(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (p.getProgramName (i), juce::String (factoryPrograms[(size_t) i].name));
        EXPECT_EQ (p.programs[(size_t) i].category, juce::String (factoryPrograms[(size_t) i].category));
        EXPECT_TRUE (p.programs[(size_t) i].factory);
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

// Twenty-one sequences ship; a sequence that no program plays is one a user
// may never hear.
TEST (FactoryPresets, EveryLibrarySequenceIsHeardInAProgram)
{
    VORELProcessor p;
    for (const auto& seq : p.fseqLibrary)
        EXPECT_TRUE (std::any_of (factoryPrograms.begin(), factoryPrograms.end(),
                                  [&seq] (const auto& program) { return seq.name == program.fseq; }))
            << seq.name;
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
