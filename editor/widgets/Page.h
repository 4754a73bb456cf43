#pragma once

#include "NumField.h"
#include "VField.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

class VORELProcessor;

namespace qx::fs::ui
{

// The base of the editor's pages: a component over the processor that owns
// the widgets it makes. Its value fields stay in one ordered list, which is
// also the path of the front panel's data-entry cursor.
class Page : public juce::Component
{
public:
    explicit Page (VORELProcessor& processor);
    // Other widgets go first, last made first, then the fields likewise.
    ~Page() override;

    // Pulls new data and repaints; here: every field, then the page.
    virtual void refresh();
    // Makes op the page's operator; nothing here.
    virtual void selectOp (int op);

    // A field over the edit voice, owned by the page and shown on top of the
    // earlier children; the page's resized places it.
    NumField* addField (VField field, bool compact);
    // Lets every field go, last first, for a page that builds new ones. Text
    // still being typed into one is committed to that field's own value
    // first: a rebuild never drops it nor hands it to the new fields.
    void clearFields();

    // Any other widget, built from args (C strings become juce::String),
    // owned by the page and shown on top of the earlier children.
    template <typename T, typename... Args>
    T* make (Args&&... args)
    {
        auto owned = std::make_unique<T> (asArgument (std::forward<Args> (args))...);
        auto* widget = owned.get();
        children.push_back (std::move (owned));
        addAndMakeVisible (*widget);
        return widget;
    }

    // The stops of the data-entry cursor: the fields, in order, that are
    // visible themselves and active.
    std::vector<NumField*> cursorFields();

    VORELProcessor& proc;
    std::vector<std::unique_ptr<NumField>> fields;
    std::vector<std::unique_ptr<juce::Component>> children;

private:
    template <typename A>
    static decltype (auto) asArgument (A&& a)
    {
        if constexpr (std::is_convertible_v<A, const char*> && ! std::is_null_pointer_v<std::decay_t<A>>)
            return juce::String (a);
        else
            return std::forward<A> (a);
    }
};

} // namespace qx::fs::ui
