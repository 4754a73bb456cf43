#pragma once

#include "editor/Page.h"

namespace qx::fs::ui
{

// The Common page: what the whole voice shares (pitch envelope, LFOs, filter, knobs).
class CommonPage : public Page
{
public:
    explicit CommonPage (VORELProcessor& processor);
};

} // namespace qx::fs::ui
