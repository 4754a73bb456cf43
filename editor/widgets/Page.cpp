#include "Page.h"

namespace qx::fs::ui
{

Page::Page (VORELProcessor& processor)
    : proc (processor)
{
}

Page::~Page()
{
    while (! children.empty())
        children.pop_back();
    while (! fields.empty())
        fields.pop_back();
}

void Page::refresh()
{
    for (auto& field : fields)
        field->repaint();
    repaint();
}

void Page::selectOp (int) {}

NumField* Page::addField (VField field, bool compact)
{
    fields.push_back (std::make_unique<NumField> (proc, std::move (field), compact));
    auto* added = fields.back().get();
    addAndMakeVisible (*added);
    return added;
}

std::vector<NumField*> Page::cursorFields()
{
    std::vector<NumField*> stops;
    for (auto& field : fields)
        if (field->isVisible() && field->isActive())
            stops.push_back (field.get());
    return stops;
}

} // namespace qx::fs::ui
