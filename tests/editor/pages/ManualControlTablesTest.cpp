#include "PerformPageControls.h"
#include "VoicePageRig.h"
#include "editor/pages/CommonPage.h"
#include "editor/pages/EffectsPage.h"
#include "editor/pages/FseqPage.h"
#include "editor/pages/OperatorPage.h"
#include "editor/pages/PerformPage.h"
#include "manual/Embedded.h"

#include <gtest/gtest.h>

// The manual's control tables (Operator, Common, Perform, Effects and the
// Fseq page's playback) name the controls as the pages label them: a label
// renamed in the editor must be renamed in both texts too.

using namespace vorel::test;
using qx::manual::Block;

namespace
{

// The labels of each page the manual has control tables for, by the page's
// tab name, which both languages keep in their section headings.
std::map<juce::String, juce::StringArray> editorLabels (PageRig& rig)
{
    std::map<juce::String, juce::StringArray> labels;

    qx::fs::ui::OperatorPage operatorPage (rig.p());
    rig.show (operatorPage);
    for (const bool unvoiced : { false, true })
    {
        operatorPage.showUnvoiced = unvoiced;
        operatorPage.rebuildFields();
        for (auto& field : operatorPage.fields)
            labels["Operator"].addIfNotAlreadyThere (field->field.label);
    }

    qx::fs::ui::CommonPage commonPage (rig.p());
    for (auto& field : commonPage.fields)
        labels["Common"].addIfNotAlreadyThere (field->field.label);

    qx::fs::ui::PerformPage performPage (rig.p());
    for (auto* control : controlsOf (performPage))
        labels["Perform"].addIfNotAlreadyThere (control->label);

    qx::fs::ui::EffectsPage effectsPage (rig.p());
    for (auto* control : controlsOf (effectsPage))
        labels["Effects"].addIfNotAlreadyThere (control->label);

    qx::fs::ui::FseqPage fseqPage (rig.p());
    for (auto* control : controlsOf (fseqPage))
        labels["Fseq"].addIfNotAlreadyThere (control->label);
    return labels;
}

// A table is a control table when its header's first cell is "Control".
bool isControlTable (const Block& block)
{
    return block.kind == Block::Kind::table && ! block.rows.empty() && ! block.rows.front().empty()
        && block.rows.front().front().trim() == "Control";
}

// The bold names in a cell: "**Coarse**, **Fine**" names two controls.
juce::StringArray boldNames (const juce::String& cell)
{
    juce::StringArray names;
    for (const auto& span : qx::manual::parseInline (cell))
        if (span.bold)
            names.add (span.text.trim());
    return names;
}

} // namespace

TEST (ManualControlTables, EveryControlTheTablesNameIsLabelledSoOnItsPage)
{
    PageRig rig;
    const auto labels = editorLabels (rig);

    for (const auto& [language, text] : qx::manual::embeddedTexts())
    {
        std::map<juce::String, int> tablesPerPage, namesPerPage;
        juce::String page;
        for (const auto& block : qx::manual::parse (text))
        {
            if (block.kind == Block::Kind::h2)
            {
                page = {};
                juce::String heading;
                for (const auto& span : block.spans)
                    heading << span.text;
                for (const auto& [name, _] : labels)
                    if (heading.containsWholeWord (name))
                        page = name;
                continue;
            }
            if (! isControlTable (block))
                continue;

            ASSERT_TRUE (page.isNotEmpty()) << language << ": a control table outside the pages' sections";
            ++tablesPerPage[page];
            const auto& known = labels.at (page);
            for (size_t r = 1; r < block.rows.size(); ++r)
            {
                const auto names = boldNames (block.rows[r].front());
                EXPECT_FALSE (names.isEmpty()) << language << " " << page << ": row without a control: "
                                               << block.rows[r].front();
                for (const auto& name : names)
                {
                    ++namesPerPage[page];
                    EXPECT_TRUE (known.contains (name)) << language << " " << page << ": no control labelled \"" << name
                                                        << "\" (" << known.joinIntoString (", ") << ")";
                }
            }
        }

        // Every control of the four pages is in a table.
        for (const auto& [name, known] : labels)
        {
            EXPECT_GT (tablesPerPage[name], 0) << language << ": no control table for the " << name << " page";
            EXPECT_GE (namesPerPage[name], known.size()) << language << ": the " << name << " tables leave controls out";
        }
    }
}
