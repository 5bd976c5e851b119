/*
 * Draws image draw strings as nine-grid images and wraps the canvas's fill, stroke and text calls.
 * DrawImageSpec resolves a TDrawInfo once (parse, load through the manager, default source
 * rectangle) and works out the destination inside the item. It then hands over to DrawNineGrid,
 * which cuts the source and destination into cells and draws each visible one, tiling the centre
 * when asked. Fills and gradients draw nothing when fully transparent.
 */
#include "uilib/Render.h"

#include "uilib/ImageDrawInfo.h"
#include "uilib/LanguageStrings.h"
#include "uilib/ManagerUI.h"

namespace SkinUI {
namespace {

// Cells are drawn one by one; a tiled centre repeats its source cell.
struct Cell {
    RECT dest;
    RECT source;
};

void DrawCell(platform::Canvas& dc, const ImageData& image, const Cell& cell, const RECT& paint, uint8_t alpha)
{
    RECT visible;
    // A cell with no area on either side, or lying wholly outside the paint rectangle, is skipped.
    if (cell.dest.IsEmpty() || cell.source.IsEmpty() || !IntersectRects(visible, cell.dest, paint)) return;
    dc.DrawImage(image.bitmap, cell.source, cell.dest, alpha);
}

// Tiles of the source cell across dest, the last ones cut short (with the source narrowed
// to match).
void DrawTiledCell(platform::Canvas& dc, const ImageData& image, const Cell& cell, const RECT& paint, uint8_t alpha,
                   bool xtiled, bool ytiled)
{
    const int tileWidth = cell.source.Width();
    const int tileHeight = cell.source.Height();
    if (tileWidth <= 0 || tileHeight <= 0 || cell.dest.IsEmpty()) return;
    RECT area;
    if (!IntersectRects(area, cell.dest, paint)) return;
    const int stepX = xtiled ? tileWidth : cell.dest.Width();
    const int stepY = ytiled ? tileHeight : cell.dest.Height();
    // Only the tiles meeting the paint rectangle are visited.
    const int firstX = xtiled ? cell.dest.left + (area.left - cell.dest.left) / stepX * stepX : cell.dest.left;
    const int firstY = ytiled ? cell.dest.top + (area.top - cell.dest.top) / stepY * stepY : cell.dest.top;
    for (int y = firstY; y < cell.dest.bottom && y < area.bottom; y += stepY) {
        for (int x = firstX; x < cell.dest.right && x < area.right; x += stepX) {
            Cell tile{RECT{x, y, std::min(x + stepX, cell.dest.right), std::min(y + stepY, cell.dest.bottom)},
                      cell.source};
            // A tile cut short by dest takes the same reduced width from the source, so it is
            // clipped rather than squeezed. A last tile from 90 to a dest right edge of 100 uses
            // 10 source pixels.
            if (xtiled) tile.source.right = tile.source.left + tile.dest.Width();
            if (ytiled) tile.source.bottom = tile.source.top + tile.dest.Height();
            DrawCell(dc, image, tile, paint, alpha);
        }
    }
}

} // namespace

bool DrawImageSpec(platform::Canvas* dc, CManagerUI* manager, const RECT& itemRect, const RECT& paintRect,
                   TDrawInfo& info)
{
    if (!info.pImage) {
        // bTried keeps a failed parse or load from being retried on every paint.
        if (info.bTried || !manager || info.sDrawString.empty()) return false;
        info.bTried = true;
        ParseDrawString(info);
        info.pImage = manager->GetOrLoadImage(info.sImageName, info.sResType, info.dwMask, info.bHSL);
        if (!info.pImage) return false;
        // A zero source rectangle means the whole bitmap.
        if (info.rcSource.IsZero()) info.rcSource = RECT{0, 0, info.pImage->bitmap.width, info.pImage->bitmap.height};
    }
    // The source is kept within the bitmap on every call, including calls whose image was already
    // resolved.
    info.rcSource.right = std::min(info.rcSource.right, info.pImage->bitmap.width);
    info.rcSource.bottom = std::min(info.rcSource.bottom, info.pImage->bitmap.height);
    if (!dc) return true;

    RECT dest = itemRect;
    // A non-zero rcDest is relative to the item, with its right and bottom capped at the item's
    // edges. Item (100,50,300,150) with rcDest (10,5,500,40) gives (110,55,300,90).
    if (!info.rcDest.IsZero()) {
        dest.left = itemRect.left + info.rcDest.left;
        dest.top = itemRect.top + info.rcDest.top;
        dest.right = std::min(itemRect.left + info.rcDest.right, itemRect.right);
        dest.bottom = std::min(itemRect.top + info.rcDest.bottom, itemRect.bottom);
    }
    RECT visible;
    // Nothing is drawn unless the destination meets both the item and the paint rectangle. A call
    // that draws nothing still returns true.
    if (IntersectRects(visible, dest, itemRect) && IntersectRects(visible, visible, paintRect))
        DrawNineGrid(*dc, *info.pImage, dest, paintRect, info.rcSource, info.rcCorner, info.pImage->hasAlpha,
                     info.uFade, info.bHole, info.bTiledX, info.bTiledY);
    return true;
}

void DrawNineGrid(platform::Canvas& dc, const ImageData& image, const RECT& dest, const RECT& paint, const RECT& source,
                  const RECT& corners, bool hasAlpha, uint8_t fade, bool hole, bool xtiled, bool ytiled)
{
    // Every pixel blends source-over; an opaque image gives the same pixels as a copy.
    (void)hasAlpha;
    const RECT& c = corners;
    const int dl = dest.left, dt = dest.top, dr = dest.right, db = dest.bottom;
    const int sl = source.left, st = source.top, sr = source.right, sb = source.bottom;
    const RECT centreDest{dl + c.left, dt + c.top, dr - c.right, db - c.bottom};
    const RECT centreSource{sl + c.left, st + c.top, sr - c.right, sb - c.bottom};

    if (!hole) {
        const Cell centre{centreDest, centreSource};
        if (xtiled || ytiled) DrawTiledCell(dc, image, centre, paint, fade, xtiled, ytiled);
        else DrawCell(dc, image, centre, paint, fade);
    }
    // The eight border cells: the grid lines of the destination and of the source.
    const int destX[4] = {dl, dl + c.left, dr - c.right, dr};
    const int destY[4] = {dt, dt + c.top, db - c.bottom, db};
    const int sourceX[4] = {sl, sl + c.left, sr - c.right, sr};
    const int sourceY[4] = {st, st + c.top, sb - c.bottom, sb};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1) continue; // the centre, above
            const Cell cell{RECT{destX[col], destY[row], destX[col + 1], destY[row + 1]},
                            RECT{sourceX[col], sourceY[row], sourceX[col + 1], sourceY[row + 1]}};
            DrawCell(dc, image, cell, paint, fade);
        }
    }
}

void FillColor(platform::Canvas& dc, const RECT& rc, ARGB colour)
{
    // An alpha byte of zero draws nothing.
    if ((colour >> 24) == 0) return;
    dc.FillRect(rc, colour);
}

void FillGradient(platform::Canvas& dc, const RECT& rc, ARGB colour1, ARGB colour2, bool vertical, int)
{
    // Alphas of 255 and 0 give an opacity of (255 + 0) / 2 = 127.
    const unsigned opacity = ((colour1 >> 24) + (colour2 >> 24)) / 2;
    if (opacity == 0) return;
    dc.FillGradient(rc, colour1, colour2, vertical, static_cast<uint8_t>(opacity));
}

void StrokeLine(platform::Canvas& dc, const RECT& rc, int width, ARGB colour, int style)
{
    dc.StrokeLine(POINT{rc.left, rc.top}, POINT{rc.right, rc.bottom}, width, colour, style);
}

void StrokeRect(platform::Canvas& dc, const RECT& rc, int width, ARGB colour, int style)
{
    dc.StrokeRect(rc, width, colour, style);
}

void StrokeRoundRect(platform::Canvas& dc, const RECT& rc, int width, int ellipseWidth, int ellipseHeight, ARGB colour,
                     int style)
{
    dc.StrokeRoundRect(rc, width, ellipseWidth, ellipseHeight, colour, style);
}

void DrawPlainText(platform::Canvas& dc, CManagerUI* manager, const RECT& rc, std::wstring_view text, ARGB colour,
                   int fontId, unsigned style)
{
    if (text.empty()) return;
    // Without a manager the process default font is used, whatever fontId is.
    const platform::TextFont& font = manager ? manager->FindFont(fontId) : ProcessDefaultFont().font;
    // DT_NOPREFIX makes an ampersand draw as itself rather than mark an underlined character.
    dc.DrawText(font, SubstituteLanguageTokens(text), rc, colour, style | DT_NOPREFIX);
}

} // namespace SkinUI
