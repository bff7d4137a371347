#pragma once
// Markers at the edge of a view pointing at deadly entities that are near
// but off screen. The entity code adds one per deadly entity every tick;
// the game window clears them at each step and draws them once per view.
#include "gui/util/Point.h"

#include <vector>

class ViewTransform;

class DeadlyWarnings {
public:
  // A marker at the entity's position when it is within 2000 units of the
  // first camera.
  void add(const Point &entityPosition, const Point &cameraPosition);
  // Keeps the storage: markers are added every tick.
  void clear() { markers.clear(); }
  const std::vector<Point> &getMarkers() const { return markers; }

  void draw(const ViewTransform &view) const;

  // Where the marker for a position beyond the view's edge goes on screen
  // and how opaque it is; false for a position inside the view. The cell
  // of that size keeps 8 pixels from the sides and 3 from top and bottom.
  static bool place(const ViewTransform &view, const Point &marker, double cellWidth,
                    double cellHeight, Point &screen, double &alpha);

  static constexpr double kRange = 2000.0;

private:
  std::vector<Point> markers;
};
