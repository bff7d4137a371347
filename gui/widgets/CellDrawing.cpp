/*
 * Measures and draws frame cells through the image map each cell belongs to. The functions that
 * take a cell go through current, which selects the cell before its map is asked for a size or a
 * drawing, and which returns null when the cell or its map is absent.
 */
#include "gui/widgets/CellDrawing.h"

#include "gui/image/ImageMaps.h"

namespace HGUI {

namespace {

ImageMap *current(const CellRef *cell) {
  if (!cell || !cell->getMap())
    return nullptr;
  cell->makeCurrent();
  return cell->getMap();
}

} // namespace

int cellWidth(const CellRef *cell) {
  ImageMap *map = current(cell);
  return map ? map->getCellWidth() : 0;
}

int cellHeight(const CellRef *cell) {
  ImageMap *map = current(cell);
  return map ? map->getCellHeight() : 0;
}

void drawFrameCell(const CellRef *cell, int x, int y, float alpha, bool flipX, bool flipY) {
  if (ImageMap *map = current(cell)) {
    map->resetColour();
    map->drawCell(x, y, 0.0f, 1.0f, alpha, flipX, flipY);
  }
}

int tileCount(int span, int size) {
  if (size <= 0 || span < 0)
    return 0;
  // A span of 100 with size 32 gives 4 tiles, and so does an exact 96, where the clip hides the
  // last one whole.
  return span / size + 1;
}

void tileFrameCell(const CellRef *cell, int x, int y, int columns, int rows, int clipX1, int clipY1, int clipX2,
                   int clipY2, float alpha, bool flipX, bool flipY) {
  ImageMap *map = current(cell);
  if (!map)
    return;
  int w = map->getCellWidth(), h = map->getCellHeight();
  if (w <= 0 || h <= 0)
    return;
  map->resetColour();
  map->setClip(true, clipX1, clipY1, clipX2, clipY2);
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column)
      map->drawCell(x + column * w, y + row * h, 0.0f, 1.0f, alpha, flipX, flipY);
  map->setClip(false, 0, 0, 0, 0);
}

} // namespace HGUI
