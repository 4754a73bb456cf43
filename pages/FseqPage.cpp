/*
 * Leaves all construction to the Page base, which receives the processor.
 */
#include "pages/FseqPage.h"

namespace qx::fs::ui
{

FseqPage::FseqPage (VORELProcessor& processor) : Page (processor)
{
}

} // namespace qx::fs::ui
