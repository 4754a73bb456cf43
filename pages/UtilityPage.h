#pragma once

#include "editor/Page.h"

namespace qx::fs::ui
{

// The Utility page: sysex import and export, the imported voices, polyphony and output.
class UtilityPage : public Page
{
public:
    explicit UtilityPage (VORELProcessor& processor);
};

} // namespace qx::fs::ui
