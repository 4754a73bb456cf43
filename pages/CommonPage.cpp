/*
 * Hands the processor to the Page base and adds nothing else.
 */
#include "pages/CommonPage.h"

namespace qx::fs::ui
{

CommonPage::CommonPage (VORELProcessor& processor) : Page (processor)
{
}

} // namespace qx::fs::ui
