/*
 * Keeps the selected operator within range and repaints on each selection.
 */
#include "pages/OperatorPage.h"

#include <algorithm>

namespace qx::fs::ui
{

OperatorPage::OperatorPage (VORELProcessor& processor) : Page (processor)
{
}

void OperatorPage::selectOp (int op)
{
    // For example, -1 selects 0 and 9 selects 7.
    selectedOp = std::clamp (op, 0, 7);
    rebuildFields();
}

void OperatorPage::rebuildFields()
{
    repaint();
}

} // namespace qx::fs::ui
