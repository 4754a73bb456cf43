/*
 * Passes the processor on to the Page base, without further setup.
 */
#include "pages/EffectsPage.h"

namespace qx::fs::ui
{

EffectsPage::EffectsPage (VORELProcessor& processor) : Page (processor)
{
}

} // namespace qx::fs::ui
