/*
 * Relies on the Page base for construction, passing it the processor.
 */
#include "pages/UtilityPage.h"

namespace qx::fs::ui
{

UtilityPage::UtilityPage (VORELProcessor& processor) : Page (processor)
{
}

} // namespace qx::fs::ui
