#pragma once

#include "editor/Page.h"

namespace qx::fs::ui
{

// The Play page: the presets and the live view.
class PlayPage : public Page
{
public:
    explicit PlayPage (VORELProcessor& processor);
};

} // namespace qx::fs::ui
