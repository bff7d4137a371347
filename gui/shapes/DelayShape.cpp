/*
 * Replays stored shapes through Shapes. A shape with inView_ false passes a null view, so its
 * coordinates count as screen pixels whichever view is being drawn.
 */
#include "gui/shapes/DelayShape.h"

#include "gui/shapes/Shapes.h"

namespace HGUI {

void DelayShapeCircle::draw(const ViewTransform *view) {
  const ViewTransform *v = inView_ ? view : nullptr;
  if (filled_)
    Shapes::getInstance()->fillCircle(v, centre_.x, centre_.y, radius_, r_, g_, b_, a_);
  else
    Shapes::getInstance()->drawCircle(v, centre_.x, centre_.y, radius_, r_, g_, b_, a_);
}

void DelayShapeLine::draw(const ViewTransform *view) {
  Shapes::getInstance()->drawLine(inView_ ? view : nullptr, x1_, y1_, x2_, y2_, r_, g_, b_, a_);
}

} // namespace HGUI
