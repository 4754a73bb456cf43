/*
 * Turns a set of environment variables into a PNG of an editor, with no one at the controls.
 * startSnapshotHook reads the request once and queues two one-shot timers: the first puts the
 * editor into the requested state, the second renders it and hands the image to writeSnapshot. The
 * two steps share only the editor itself, so the state has to be in place before the second timer
 * fires. A failed write ends as one line on stderr.
 */
#include "SnapshotHook.h"

#include "VORELEditor.h"
#include "processor/VORELProcessor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace qx::fs::ui
{
namespace
{

// Both delays count from the same call, so the editor has 2500 ms between set-up and picture to
// settle and repaint.
constexpr int setUpAfterMs = 700;
constexpr int pictureAfterMs = 3200;
constexpr int pictureWidth = 3200;

// The fallback applies only to a missing variable: one set to text without a leading number reads
// as 0, so VOREL_PRESET=abc asks for program 0, not for none.
int number (const char* variable, int unset)
{
    const char* text = std::getenv (variable);
    return text != nullptr ? std::atoi (text) : unset;
}

void setUp (VORELEditor& editor, const SnapshotRequest& request)
{
    auto& proc = editor.proc;
    if (request.preset >= 0 && request.preset < proc.getNumPrograms())
        proc.selectProgram (request.preset);

    // From 1-based to an index within 0..7: 0 gives 0, 3 gives 2, 12 gives 7.
    editor.operatorPage.selectedOp = std::clamp (request.op, 1, 8) - 1;
    editor.operatorPage.rebuildFields();
    editor.operatorPage.showUnvoiced = request.unvoiced;
    editor.operatorPage.rebuildFields();

    editor.showPage (request.page);

    if (request.manual)
        editor.manual.open (editor, VORELEditor::manualTheme());

    if (request.keys)
        for (int note : { 48, 55, 64 })
            proc.pushUiEvent (VORELProcessor::UiEvent::noteOn, note, 100);
}

} // namespace

std::optional<SnapshotRequest> snapshotRequest()
{
    const char* path = std::getenv ("VOREL_SNAPSHOT");
    if (path == nullptr || *path == 0)
        return std::nullopt;

    SnapshotRequest request;
    request.path = juce::String::fromUTF8 (path);
    request.manual = number ("VOREL_MANUAL", 0) != 0;
    request.preset = number ("VOREL_PRESET", -1);
    request.page = number ("VOREL_PAGE", 0);
    request.op = number ("VOREL_OP", 1);
    request.unvoiced = number ("VOREL_UNVOICED", 0) != 0;
    request.keys = number ("VOREL_KEYS", 0) != 0;
    return request;
}

void startSnapshotHook (VORELEditor& editor)
{
    const auto request = snapshotRequest();
    if (! request)
        return;

    juce::Component::SafePointer<VORELEditor> weak (&editor);
    // The request is captured by value, since the local one is gone when the timer fires.
    juce::Timer::callAfterDelay (setUpAfterMs, [weak, request = *request] {
        if (auto* e = weak.getComponent())
            setUp (*e, request);
    });
    juce::Timer::callAfterDelay (pictureAfterMs, [weak, path = request->path] {
        if (auto* e = weak.getComponent())
            if (const auto error = writeSnapshot (snapshotOf (*e), path); error.isNotEmpty())
                std::fprintf (stderr, "VOREL_SNAPSHOT: %s\n", error.toRawUTF8());
    });
}

juce::Image snapshotOf (VORELEditor& editor)
{
    // The scale follows the editor's present width, so 1600 wide is drawn at 2.0; the max keeps a
    // zero width from dividing.
    if (editor.manual.view != nullptr)
        return editor.createComponentSnapshot (editor.getLocalBounds(), true,
                                               (float) pictureWidth / (float) std::max (editor.getWidth(), 1));
    // Scaled from the fixed canvas width, so the window's size does not change the picture's.
    return editor.backdrop.createComponentSnapshot ({ VORELEditor::canvasWidth, VORELEditor::canvasHeight }, true,
                                                    (float) pictureWidth / (float) VORELEditor::canvasWidth);
}

juce::String writeSnapshot (const juce::Image& image, const juce::String& path)
{
    const auto target = juce::File::getCurrentWorkingDirectory().getChildFile (path);
    const auto where = target.getFullPathName();
    if (! target.getFileName().endsWithIgnoreCase (".png"))
        return "not written: " + where + " does not end in .png";
    // A folder may itself be named like "x.png" and pass the test above.
    if (target.isDirectory())
        return "not written: " + where + " is a folder";
    if (! target.getParentDirectory().isDirectory())
        return "cannot write " + where + ": its folder does not exist";

    juce::TemporaryFile temporary (target);
    {
        // The inner block closes the stream before the file is moved over the target; Windows
        // refuses to move a file that is still open.
        juce::FileOutputStream out (temporary.getFile(), 16384);
        if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, out))
            return "cannot write " + where;
        // Writes are buffered, so a full disk may show only once the rest is flushed; the status
        // is read after that and before the target is replaced.
        out.flush();
        if (out.getStatus().failed())
            return "cannot write " + where + ": " + out.getStatus().getErrorMessage();
    }
    if (! temporary.overwriteTargetFileWithTemporary())
        return "cannot replace " + where;
    return {};
}

} // namespace qx::fs::ui
