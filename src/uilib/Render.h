#pragma once
// Drawing of the framework's building blocks onto a canvas: image draw strings (nine-grid
// images), colour fills and gradients, strokes and plain text.

#include <string_view>

#include "platform/canvas/Canvas.h"
#include "uilib/UIDefs.h"

namespace SkinUI {

class CManagerUI;
struct ImageData;
struct TDrawInfo;

// Resolves the draw info on first use and draws its image in itemRect (limited by its
// `dest`) where it meets paintRect. Without a canvas it only resolves (preloads). False
// when there is no image.
bool DrawImageSpec(platform::Canvas* dc, CManagerUI* manager, const RECT& itemRect, const RECT& paintRect,
                   TDrawInfo& info);

// Draws source (split by corners into nine cells) onto dest (split by the same corner
// sizes): corners unscaled, edges stretched along their length, the centre stretched or
// tiled, or left out with hole. Only cells that meet paint are drawn.
void DrawNineGrid(platform::Canvas& dc, const ImageData& image, const RECT& dest, const RECT& paint, const RECT& source,
                  const RECT& corners, bool hasAlpha, uint8_t fade, bool hole, bool xtiled, bool ytiled);

void FillColor(platform::Canvas& dc, const RECT& rc, ARGB colour);
// Opacity is the mean of the two alpha bytes; steps matter only for banded drawing.
void FillGradient(platform::Canvas& dc, const RECT& rc, ARGB colour1, ARGB colour2, bool vertical, int steps);
// A line from (rc.left, rc.top) to (rc.right, rc.bottom).
void StrokeLine(platform::Canvas& dc, const RECT& rc, int width, ARGB colour, int style);
void StrokeRect(platform::Canvas& dc, const RECT& rc, int width, ARGB colour, int style);
void StrokeRoundRect(platform::Canvas& dc, const RECT& rc, int width, int ellipseWidth, int ellipseHeight, ARGB colour,
                     int style);

// Text with its language tokens substituted, in the font of fontId (-1: the default font).
void DrawPlainText(platform::Canvas& dc, CManagerUI* manager, const RECT& rc, std::wstring_view text, ARGB colour,
                   int fontId, unsigned style);

} // namespace SkinUI
