#pragma once

#include "editor/Page.h"

namespace qx::fs::ui
{

// The Effects page: insertion, variation, reverb and EQ.
class EffectsPage : public Page
{
public:
    explicit EffectsPage (VORELProcessor& processor);
};

} // namespace qx::fs::ui
