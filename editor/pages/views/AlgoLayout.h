#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace qx::fs::ui
{

// Where the eight voiced operators of an algorithm sit on a grid: modulators
// above what they modulate, the carriers side by side on the bottom row.
struct AlgoLayout
{
    std::array<juce::Point<float>, 8> pos {}; // {column, row}; columns may be fractional, row 0 on top
    int rows = 1;                             // deepest modulation + 1
    float cols = 1.0f;                        // widest column span; the leftmost column is 0
};

// The placement of algorithm (clamped to 0..87). Pure.
AlgoLayout layoutAlgorithm (int algorithm);

// The layout scaled into a rectangle: cells, boxes and lines. The drawing,
// the level bars and the click test all take their numbers from here.
struct AlgoGeometry
{
    AlgoGeometry (juce::Rectangle<float> area, int algorithm, bool compact);

    juce::Point<float> centre (int op) const;
    juce::Rectangle<float> box (int op) const;

    AlgoLayout layout;
    float cellW, cellH; // one grid cell
    float boxW, boxH;   // one operator box
    float originX, originY;
    float line; // stroke thickness
    float busY; // the line the carriers feed
};

} // namespace qx::fs::ui
