#pragma once

#include "editor/Page.h"

namespace qx::fs::ui
{

// The Perform page: the part's offsets, voice mode and controllers.
class PerformPage : public Page
{
public:
    explicit PerformPage (VORELProcessor& processor);
};

} // namespace qx::fs::ui
