/*
 * Collects the positions of entities near the camera and turns them into fading markers on the rim
 * of a view. add filters by distance and stores world positions; draw passes each through place,
 * which finds the edge point and the opacity, then paints the shared cell there. Drawing leaves
 * the list as it is, so several views can show the same markers, and they pile up until clear
 * runs.
 */
#include "screens/game/DeadlyWarnings.h"

#include "gui/image/ImageMap.h"
#include "gui/image/ImageMaps.h"
#include "gui/view/ViewTransform.h"

#include <algorithm>
#include <cmath>

void DeadlyWarnings::add(const Point &entityPosition, const Point &cameraPosition) {
  const double dx = entityPosition.x - cameraPosition.x, dy = entityPosition.y - cameraPosition.y;
  if (std::sqrt(dx * dx + dy * dy) < kRange)
    markers.push_back(entityPosition);
}

bool DeadlyWarnings::place(const ViewTransform &view, const Point &m, double cellWidth,
                           double cellHeight, Point &screen, double &alpha) {
  const double left = view.getWorldLeft(), right = view.getWorldRight();
  const double top = view.getWorldTop(), bottom = view.getWorldBottom();
  const Point c((left + right) / 2, (top + bottom) / 2);
  const double dx = m.x - c.x, dy = m.y - c.y;
  // The first edge the segment from the centre crosses: top, bottom, left,
  // right.
  bool crossed = false;
  Point p;
  auto horizontal = [&](double y) {
    if (crossed || dy == 0)
      return;
    // s is the fraction of the way from the centre to the marker. From a position inside the view
    // every edge gives s above 1 or below 0, so nothing is crossed.
    const double s = (y - c.y) / dy;
    const double x = c.x + s * dx;
    if (s >= 0 && s <= 1 && x >= left && x <= right) {
      p = Point(x, y);
      crossed = true;
    }
  };
  auto vertical = [&](double x) {
    if (crossed || dx == 0)
      return;
    const double s = (x - c.x) / dx;
    const double y = c.y + s * dy;
    if (s >= 0 && s <= 1 && y >= top && y <= bottom) {
      p = Point(x, y);
      crossed = true;
    }
  };
  horizontal(top);
  horizontal(bottom);
  vertical(left);
  vertical(right);
  if (!crossed)
    return false;

  const double d = std::hypot(m.x - p.x, m.y - p.y);
  // Fades in over the first 50 world units past the edge, then out over 800: 25 gives 0.5, 50
  // gives 1, 450 gives 0.5 and 850 or more gives 0, which draw skips.
  alpha = d < 50.0 ? d / 50.0 : std::max(0.0, std::min(1.0, 1.0 - (d - 50.0) / 800.0));
  const double minX = view.getScreenX() + 8 + cellWidth / 2, maxX = view.getScreenRight() - 8 - cellWidth / 2;
  const double minY = view.getScreenY() + 3 + cellHeight / 2, maxY = view.getScreenBottom() - 3 - cellHeight / 2;
  // The lower bound is applied last, so it wins when the view is too small for the cell.
  screen = Point(std::max(minX, std::min(maxX, view.worldToScreenX(p.x))),
                 std::max(minY, std::min(maxY, view.worldToScreenY(p.y))));
  return true;
}

void DeadlyWarnings::draw(const ViewTransform &view) const {
  if (markers.empty() || !ImageMaps::getInstance())
    return;
  CellRef *cell = ImageMaps::getInstance()->getCell("deadlywarning");
  if (!cell || !cell->getMap())
    return;
  ImageMap *map = cell->getMap();
  map->setCurrentCell(cell->getIndex());
  map->resetColour();
  for (const Point &m : markers) {
    Point at;
    double alpha = 0;
    if (place(view, m, map->getCellWidth(), map->getCellHeight(), at, alpha) && alpha > 0)
      map->drawCellCentred(static_cast<float>(at.x), static_cast<float>(at.y), 0.0f, 1.0f,
                           static_cast<float>(alpha), false, false);
  }
}
