/*
 * Turns the program list into rows of program indices and finds places in those rows, keeping
 * nothing between calls but the fixed captions, so callers filter again when programs, category or
 * search change.
 */
#include "PresetBrowser.h"

namespace qx::fs::ui
{

const juce::StringArray& presetFilters()
{
    static const juce::StringArray captions { "All", "Vo", "Pd", "Ld", "Ky", "Bs", "Fx", "Sq", "User" };
    return captions;
}

std::vector<int> filterPrograms (const std::vector<VORELProcessor::PresetEntry>& programs,
                                 const juce::String& category, const juce::String& search)
{
    const auto query = search.trim();
    std::vector<int> rows;
    for (size_t i = 0; i < programs.size(); ++i)
    {
        const auto& entry = programs[i];
        // "User" goes by the factory flag, not the category text, so a user preset of category
        // "Ld" shows under both "Ld" and "User".
        const bool inCategory = category == "All" || (category == "User" ? ! entry.factory : entry.category == category);
        if (! inCategory)
            continue;
        if (query.isNotEmpty() && ! entry.name.containsIgnoreCase (query) && ! entry.category.containsIgnoreCase (query))
            continue;
        rows.push_back ((int) i);
    }
    return rows;
}

int rowOfProgram (const std::vector<int>& rows, int program)
{
    for (size_t r = 0; r < rows.size(); ++r)
        if (rows[r] == program)
            return (int) r;
    return -1;
}

int steppedRow (const std::vector<int>& rows, int currentProgram, int direction)
{
    const int n = (int) rows.size();
    if (n == 0)
        return -1;
    const int r = rowOfProgram (rows, currentProgram);
    if (r < 0)
        return 0;
    // The remainder of a negative number is negative in C++, hence the added n: in five rows, -1
    // from row 0 gives -1, then 4, the last row.
    return ((r + direction) % n + n) % n;
}

} // namespace qx::fs::ui
