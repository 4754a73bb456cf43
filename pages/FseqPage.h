#pragma once

#include "editor/Page.h"

namespace qx::fs::ui
{

// The Fseq page: the current Formant Sequence, the library, the vowel generator, analysis and sysex.
class FseqPage : public Page
{
public:
    explicit FseqPage (VORELProcessor& processor);
};

} // namespace qx::fs::ui
