/*
 * Construction only forwards the processor to Page; onOperator starts out empty.
 */
#include "pages/VoicePage.h"

namespace qx::fs::ui
{

VoicePage::VoicePage (VORELProcessor& processor) : Page (processor)
{
}

} // namespace qx::fs::ui
