/*
 * Constructs the page through the Page base alone, given the processor.
 */
#include "pages/PerformPage.h"

namespace qx::fs::ui
{

PerformPage::PerformPage (VORELProcessor& processor) : Page (processor)
{
}

} // namespace qx::fs::ui
