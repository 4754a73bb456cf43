/*
 * Builds, refreshes and tears down a page's widgets. Fields and other widgets are owned by two
 * vectors while the component tree holds plain pointers to them, so a widget must enter and leave
 * both together. Fields are added at the back and let go from the back.
 */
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
    // The pointer stays good when the vector grows, since only the unique_ptr moves, but it
    // dangles after clearFields.
    auto* added = fields.back().get();
    addAndMakeVisible (*added);
    return added;
}

void Page::clearFields()
{
    // By index: the commit's announcement refreshes this page, which only
    // repaints the fields still in the list.
    for (size_t i = 0; i < fields.size(); ++i)
        fields[i]->commitPendingText();
    while (! fields.empty())
    {
        removeChildComponent (fields.back().get());
        fields.pop_back();
    }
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
