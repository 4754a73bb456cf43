#pragma once

namespace qx::fs::ui
{

// The 60 dB scale of the live level meters (the operator cards' meters, the
// algorithm graph's bars): how much of a meter a linear gain fills, nothing
// at -60 dB and below, all of it at 0 dB.
float meterFill (float gain);

// Whether a meter drawn filled to drawnFill must be drawn again to show
// nowFill, for a meter pixels long on screen: when its end would move by a
// whole pixel, and always when it empties. A level that fades in steps
// smaller than a pixel, or a sound that stops, leaves no bar behind.
bool meterMoves (float drawnFill, float nowFill, float pixels);

} // namespace qx::fs::ui
