#include "PerformPageControls.h"
#include "VoicePageRig.h"
#include "editor/pages/CommonPage.h"
#include "editor/pages/EffectsPage.h"
#include "editor/pages/FseqPage.h"
#include "editor/pages/OperatorPage.h"
#include "editor/pages/PerformPage.h"
#include "core/model/HostParams.h"
#include "editor/widgets/LookAndFeelFs.h"
#include "manual/Embedded.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

// The manual's control tables (Operator, Common, Perform, Effects and the
// Fseq page's playback) name the controls as the pages label them, with
// their ranges and defaults: a label renamed or a range changed in the
// editor must be changed in both texts too.

using namespace vorel::test;
using qx::manual::Block;

namespace
{

// Visits every control of the pages the manual has control tables for, in
// page order, with the page's tab name (which both languages keep in their
// section headings): the value fields of the Operator page (both sides) and
// the Common page, the parameter controls of the Perform, Effects and Fseq
// pages.
template <typename OnField, typename OnParam>
void visitControls (PageRig& rig, OnField&& onField, OnParam&& onParam)
{
    qx::fs::ui::OperatorPage operatorPage (rig.p());
    rig.show (operatorPage);
    for (const bool unvoiced : { false, true })
    {
        operatorPage.showUnvoiced = unvoiced;
        operatorPage.rebuildFields();
        for (auto& field : operatorPage.fields)
            onField ("Operator", field->field);
    }
    qx::fs::ui::CommonPage commonPage (rig.p());
    for (auto& field : commonPage.fields)
        onField ("Common", field->field);

    qx::fs::ui::PerformPage performPage (rig.p());
    qx::fs::ui::EffectsPage effectsPage (rig.p());
    qx::fs::ui::FseqPage fseqPage (rig.p());
    for (const auto& [name, page] : { std::pair<const char*, qx::fs::ui::Page*> { "Perform", &performPage },
                                      { "Effects", &effectsPage }, { "Fseq", &fseqPage } })
        for (auto* control : controlsOf (*page))
            onParam (name, *control);
}

// The labels of each page the manual has control tables for, by its tab name.
std::map<juce::String, juce::StringArray> editorLabels (PageRig& rig)
{
    std::map<juce::String, juce::StringArray> labels;
    visitControls (
        rig, [&] (const char* page, const qx::fs::ui::VField& field) { labels[page].addIfNotAlreadyThere (field.label); },
        [&] (const char* page, const qx::fs::ui::ParamControl& control) {
            labels[page].addIfNotAlreadyThere (control.label);
        });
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

namespace
{

// One control as its page shows it: its label, its range and default in
// the units it stores them in, and the text it shows for a value.
struct Shown
{
    juce::String label;
    double min = 0, max = 0, def = 0;
    bool raw = true; // the stored value is a number a musician may read
    std::function<juce::String (double)> text;
};

Shown shownField (const qx::fs::ui::VField& field)
{
    // The text a NumField shows for v, on a voice that holds v.
    return { field.label, (double) field.min, (double) field.max, (double) field.def, true, [field] (double value) {
                const int v = (int) value;
                qx::fs::VoiceData voice;
                field.set (voice, v);
                if (field.format)
                    return field.format (v, voice);
                if (const int n = field.valueNames.size(); n > 0)
                    return field.valueNames[std::clamp (v - field.min, 0, n - 1)];
                return (field.min < 0 && v > 0 ? "+" : "") + juce::String (v);
            } };
}

Shown shownParam (const qx::fs::ui::ParamControl& control)
{
    const auto& row = qx::fs::hostParams()[(size_t) qx::fs::hostParamIndex (control.param->paramID)];
    return { control.label, row.min, row.max, row.def, row.steps > 0,
             [row] (double v) { return qx::fs::formatHost (row, (float) v); } };
}

// Every control of the pages the manual has control tables for, in page
// order, by the page's tab name.
std::map<juce::String, std::vector<Shown>> pageControls (PageRig& rig)
{
    std::map<juce::String, std::vector<Shown>> pages;
    visitControls (
        rig, [&] (const char* page, const qx::fs::ui::VField& field) { pages[page].push_back (shownField (field)); },
        [&] (const char* page, const qx::fs::ui::ParamControl& control) { pages[page].push_back (shownParam (control)); });
    return pages;
}

// Plain text of a cell: markers gone, and the Spanish decimal comma read
// as the editor's point.
juce::String plain (const juce::String& cell)
{
    juce::String text;
    for (const auto& span : qx::manual::parseInline (cell))
        text << span.text;
    return juce::String (std::regex_replace (text.trim().toStdString(), std::regex (R"((\d),(\d))"), "$1.$2"));
}

// Whether a written value is the text shown: the same words around the
// same number ("0.68 Hz" is "0.68 Hz", "+12 dB" is "+12.0 dB", "C3" is
// "C3"), or the very same text.
bool same (const juce::String& written, const juce::String& shown)
{
    static const std::regex numberIn (R"(^([^0-9+\-]*)([+-]?\d+(?:\.\d+)?)(.*)$)");
    const auto a = written.removeCharacters (" ").toStdString(), b = shown.removeCharacters (" ").toStdString();
    std::smatch ma, mb;
    if (std::regex_match (a, ma, numberIn) && std::regex_match (b, mb, numberIn))
        return ma[1] == mb[1] && ma[3] == mb[3] && std::stod (ma[2]) == std::stod (mb[2]);
    return a == b;
}

juce::String rawText (const Shown& c, double v)
{
    return (c.min < 0 && v > 0 ? "+" : "") + juce::String ((juce::int64) v);
}

// A written end of a range or a default: the value as stored or as shown.
bool names (const Shown& c, double v, const juce::String& written)
{
    return same (written, c.text (v)) || (c.raw && same (written, rawText (c, v)));
}

// The items of a list written "a, b, c" (an item may hold a comma without
// a space after it, as "Delay L,R" does).
juce::StringArray items (const juce::String& text)
{
    juce::StringArray list;
    for (auto rest = text; rest.isNotEmpty();)
    {
        const auto at = rest.indexOf (", ");
        list.add (rest.substring (0, at < 0 ? rest.length() : at).trim());
        rest = at < 0 ? juce::String() : rest.substring (at + 2);
    }
    return list;
}

} // namespace

// The Range and Default columns of the control tables state what the pages
// hold: each range as "low to high" in stored or shown values (or as the
// list of all a control's values), each default as the stored value, the
// shown one or both ("35 (0.68 Hz)").
TEST (ManualControlTables, EveryRangeAndDefaultIsTheOneThePageHolds)
{
    PageRig rig;
    const auto controls = pageControls (rig);
    const std::map<juce::String, juce::String> toWord { { "en", "to" }, { "es", "a" } };

    for (const auto& [language, text] : qx::manual::embeddedTexts())
    {
        const std::regex pairOf (R"(([^\s,;:()]+)(\s?(?:%|Hz|kHz|dB|st|semitones|semitonos))?\s+)" + toWord.at (language).toStdString()
                                 + R"(\s+([^\s,;:()]+)(\s?(?:%|Hz|kHz|dB|st|semitones|semitonos))?)");
        const auto blocks = qx::manual::parse (text);
        juce::String page;
        std::map<juce::String, std::set<size_t>> used;
        int rowsChecked = 0;
        for (size_t b = 0; b < blocks.size(); ++b)
        {
            const auto& block = blocks[b];
            if (block.kind == Block::Kind::h2)
            {
                page = {};
                for (const auto& [name, _] : controls)
                    for (const auto& span : block.spans)
                        if (span.text.containsWholeWord (name))
                            page = name;
                continue;
            }
            if (! isControlTable (block) || page.isEmpty())
                continue;

            // A range that lists names may leave them to the next table of
            // its section ("the destinations below").
            juce::StringArray below;
            for (size_t n = b + 1; n < blocks.size() && ! blocks[n].isHeading(); ++n)
                if (blocks[n].kind == Block::Kind::table)
                {
                    for (const auto& row : blocks[n].rows)
                        below.addArray (items (plain (row.front())));
                    break;
                }

            for (size_t r = 1; r < block.rows.size(); ++r)
            {
                const auto& row = block.rows[r];
                ASSERT_GE (row.size(), 3u) << language << " " << page;
                const auto range = plain (row[1]), def = plain (row[2]);
                const auto where = language + " " + page + ", " + plain (row[0]) + ": ";

                // Each name of the row, as the first control of its label not taken yet.
                std::vector<const Shown*> shown;
                for (const auto& name : boldNames (row[0]))
                {
                    const auto& all = controls.at (page);
                    for (size_t i = 0; i < all.size(); ++i)
                        if (all[i].label == name && used[page].insert (i).second)
                        {
                            shown.push_back (&all[i]);
                            break;
                        }
                }
                if (shown.empty())
                    continue; // the labels test names what is missing

                std::vector<std::pair<juce::String, juce::String>> pairs;
                const auto rangeText = range.toStdString();
                for (std::sregex_iterator m (rangeText.begin(), rangeText.end(), pairOf), none; m != none; ++m)
                {
                    const juce::String lo ((*m)[1].str()), loUnit ((*m)[2].str()), hi ((*m)[3].str()), hiUnit ((*m)[4].str());
                    pairs.emplace_back (loUnit.isNotEmpty() ? lo + loUnit : lo + hiUnit, hi + hiUnit);
                    pairs.emplace_back (lo, hi); // as stored, units aside
                }
                const auto listed = [&] (const Shown& c) {
                    if (c.max - c.min >= 16)
                        return false;
                    auto all = items (range);
                    all.addArray (below);
                    for (double v = c.min; v <= c.max; ++v)
                        if (! all.contains (c.text (v)))
                            return false;
                    return true;
                };
                const auto spans = [&] (const Shown& c, const std::pair<juce::String, juce::String>& p) {
                    return names (c, c.min, p.first) && names (c, c.max, p.second);
                };

                for (const auto* c : shown)
                {
                    ++rowsChecked;
                    const bool stated = std::any_of (pairs.begin(), pairs.end(), [&] (auto& p) { return spans (*c, p); });
                    EXPECT_TRUE (stated || listed (*c))
                        << where << "the range \"" << range << "\" is not " << rawText (*c, c->min) << " to "
                        << rawText (*c, c->max) << " (shown " << c->text (c->min) << " to " << c->text (c->max) << ")";

                    std::smatch both;
                    const auto defText = def.toStdString();
                    const bool defStated = names (*c, c->def, def)
                                        || (std::regex_match (defText, both, std::regex (R"(^(\S+) \((.+)\)$)"))
                                            && names (*c, c->def, both[1].str()) && same (both[2].str(), c->text (c->def)));
                    EXPECT_TRUE (defStated) << where << "the default \"" << def << "\" is not " << rawText (*c, c->def)
                                            << " (shown " << c->text (c->def) << ")";
                }
                // No range in the cell that none of the row's controls has.
                for (size_t k = 0; k < pairs.size(); k += 2)
                    EXPECT_TRUE (std::any_of (shown.begin(), shown.end(), [&] (const Shown* c) {
                        return spans (*c, pairs[k]) || spans (*c, pairs[k + 1]);
                    })) << where << "\"" << pairs[k + 1].first << " " << toWord.at (language) << " " << pairs[k + 1].second
                        << "\" is the range of none of them";
            }
        }
        EXPECT_GT (rowsChecked, 100) << language;
    }
}

// The note assignment table names every factory sequence once, at the key
// its own note assignment is, as the keyboard strip names keys.
TEST (ManualNoteAssignments, EveryFactorySequenceIsListedAtItsOwnKey)
{
    PageRig rig;
    const auto& library = rig.p().fseqLibrary;
    ASSERT_EQ (library.size(), 21u);
    const auto keys = qx::fs::ui::noteNames (0, 127);

    for (const auto& [language, text] : qx::manual::embeddedTexts())
    {
        std::map<juce::String, int> listed;
        for (const auto& block : qx::manual::parse (text))
        {
            if (block.kind != Block::Kind::table || block.rows.size() < 2)
                continue;
            // A table of sequences: the first cell of its first body row names one.
            if (rig.p().libraryIndexOf (items (plain (block.rows[1].front()))[0]) < 0)
                continue;
            for (size_t r = 1; r < block.rows.size(); ++r)
                for (const auto& name : items (plain (block.rows[r].front())))
                {
                    ++listed[name];
                    const auto index = rig.p().libraryIndexOf (name);
                    ASSERT_GE (index, 0) << language << ": no factory sequence " << name;
                    EXPECT_EQ (plain (block.rows[r][1]), keys[library[(size_t) index].noteAssign])
                        << language << ": " << name;
                }
        }
        EXPECT_EQ (listed.size(), library.size()) << language;
        for (const auto& seq : library)
            EXPECT_EQ (listed[juce::String::fromUTF8 (seq.name.c_str())], 1) << language << ": " << seq.name;
    }
}
