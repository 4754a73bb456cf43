#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

class VORELEditor;

// Pictures of the editor without a user: when VOREL_SNAPSHOT names a PNG
// file, every editor that opens puts itself into the state that six more
// variables describe and a few seconds later writes its picture there.

namespace qx::fs::ui
{

struct SnapshotRequest
{
    juce::String path;     // VOREL_SNAPSHOT as given
    bool manual = false;   // VOREL_MANUAL: open the manual
    int preset = -1;       // VOREL_PRESET: program to load; out of range loads none
    int page = 0;          // VOREL_PAGE
    int op = 1;            // VOREL_OP: operator of the Operator page, from 1
    bool unvoiced = false; // VOREL_UNVOICED: the Operator page's unvoiced side
    bool keys = false;     // VOREL_KEYS: hold notes 48, 55 and 64
};

// The request of the process environment; none when VOREL_SNAPSHOT is unset
// or empty. Numbers read as the C library's atoi reads them.
std::optional<SnapshotRequest> snapshotRequest();

// Reads the environment as the editor's last step of construction and, when
// asked, sets the state up 700 ms later and writes the picture 3200 ms later;
// an editor closed before then leaves both with nothing to do.
void startSnapshotHook (VORELEditor& editor);

// The picture the hook writes: the canvas at 3200 x 1980 pixels, or the
// whole editor 3200 pixels wide with the manual over it when it is open.
juce::Image snapshotOf (VORELEditor& editor);

// Writes image as a PNG file: a relative path is taken from the working
// directory, the name must end in ".png", and the picture goes to a
// temporary file beside the target that then replaces it, so a failed write
// leaves whatever was there. Returns a one-line error, empty on success.
juce::String writeSnapshot (const juce::Image& image, const juce::String& path);

} // namespace qx::fs::ui
