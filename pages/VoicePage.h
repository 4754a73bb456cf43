#pragma once

#include "editor/Page.h"

#include <functional>

namespace qx::fs::ui
{

// The Voice page: the algorithm and the grids of the voiced and unvoiced
// operators.
class VoicePage : public Page
{
public:
    explicit VoicePage (VORELProcessor& processor);

    // Called with the operator (0 to 7) and its side when one of its rows is
    // clicked; the editor jumps to that operator's page.
    std::function<void (int op, bool unvoiced)> onOperator;
};

} // namespace qx::fs::ui
