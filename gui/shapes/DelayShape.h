/*
 * Stores geometry, colour and coordinate choice by value, so a shape can be drawn long after its
 * caller has gone, and more than once. Shapes owns the objects, draws them through the base
 * pointer and deletes them when its queue is cleared.
 */
#pragma once
// Debug shapes queued during the update tick and drawn with each view.
#include "gui/util/Point.h"

class ViewTransform;

namespace HGUI {

class DelayShape {
public:
  // Must be virtual because the queue deletes derived shapes through DelayShape pointers.
  virtual ~DelayShape() = default;
  virtual void draw(const ViewTransform *view) { (void)view; }
};

class DelayShapeCircle : public DelayShape {
public:
  DelayShapeCircle(bool inView, const Point &centre, double radius, double r, double g, double b,
                   double a, bool filled)
      : inView_(inView), centre_(centre), radius_(radius), r_(r), g_(g), b_(b), a_(a),
        filled_(filled) {}
  void draw(const ViewTransform *view) override;

private:
  bool inView_;
  Point centre_;
  double radius_;
  double r_, g_, b_, a_;
  bool filled_;
};

class DelayShapeLine : public DelayShape {
public:
  DelayShapeLine(bool inView, double x1, double y1, double x2, double y2, double r, double g,
                 double b, double a)
      : inView_(inView), x1_(x1), y1_(y1), x2_(x2), y2_(y2), r_(r), g_(g), b_(b), a_(a) {}
  void draw(const ViewTransform *view) override;

private:
  bool inView_;
  double x1_, y1_, x2_, y2_;
  double r_, g_, b_, a_;
};

} // namespace HGUI
