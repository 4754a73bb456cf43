#pragma once

#include "editor/Page.h"

namespace qx::fs::ui
{

// The Operator page: every value of one operator, voiced or unvoiced.
class OperatorPage : public Page
{
public:
    explicit OperatorPage (VORELProcessor& processor);

    // Makes op (clamped to 0 to 7) the operator shown and rebuilds the fields.
    void selectOp (int op) override;
    // Builds the fields of selectedOp on the side showUnvoiced names.
    void rebuildFields();

    int selectedOp = 0;        // 0 to 7
    bool showUnvoiced = false; // the unvoiced side is shown
};

} // namespace qx::fs::ui
