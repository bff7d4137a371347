#pragma once
// Frame pictures of the widgets: registry cells drawn at angle 0 and scale
// 1 with their map's colour reset, alone or tiled inside a clip rectangle.
// A null cell (a name missing from the image maps) draws nothing.
class CellRef;

namespace HGUI {

// 0 x 0 for a null cell.
int cellWidth(const CellRef *cell);
int cellHeight(const CellRef *cell);

void drawFrameCell(const CellRef *cell, int x, int y, float alpha, bool flipX = false, bool flipY = false);

// columns x rows copies from (x, y) in steps of the cell's size, clipped to
// [clipX1, clipX2) x [clipY1, clipY2); the clip is off again afterwards.
void tileFrameCell(const CellRef *cell, int x, int y, int columns, int rows, int clipX1, int clipY1, int clipX2,
                   int clipY2, float alpha, bool flipX = false, bool flipY = false);

// Tiles needed to cover span with tiles of that size: span / size + 1 (the
// clip cuts the last one); 0 for an empty cell.
int tileCount(int span, int size);

} // namespace HGUI
