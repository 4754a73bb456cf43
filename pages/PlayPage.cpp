/*
 * Gives the processor to the Page base and does no more.
 */
#include "pages/PlayPage.h"

namespace qx::fs::ui
{

PlayPage::PlayPage (VORELProcessor& processor) : Page (processor)
{
}

} // namespace qx::fs::ui
