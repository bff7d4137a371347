/*
 * Gives tests a square element that answers from plain fields, so a test can place it exactly and
 * read back what the world did to it. Notifications bump counters, and elements that share one
 * journal vector leave a single list of events in the order they came. Refresh and update do
 * nothing, so the box stays put until setPosition or a direct write to its fields moves it.
 */
#pragma once
// Test doubles for the level world: a plain element with a box, and a
// capture of the log lines written while it lives.
#include "world/element/Element.h"
#include "world/host/WorldHost.h"
#include "world/walls/ElementWall.h"

#include <string>
#include <vector>

class BoxElement : public Element {
public:
  // x and y are the centre, not a corner: BoxElement(10, 20, 4) spans 8 to 12 across and 18 to 22
  // down.
  BoxElement(double x, double y, double size, int kind = KindWall)
      : x(x), y(y), size(size), kind(kind) {}

  Point getPosition() const override { return Point(x, y); }
  void setPosition(const Point &p) override {
    x = p.x;
    y = p.y;
  }
  double getAngle() const override { return 0; }
  double getWidth() const override { return size; }
  double getHeight() const override { return size; }
  void refresh() override {}
  double getLeft() const override { return x - size / 2; }
  double getRight() const override { return x + size / 2; }
  double getTop() const override { return y - size / 2; }
  double getBottom() const override { return y + size / 2; }
  double getX() const override { return x; }
  double getY() const override { return y; }
  double getSize() const override { return size; }
  double getDiagonal() const override { return size * 1.4142135623730951; }
  double getRadius() const override { return getDiagonal() / 2; }
  double getMaxSide() const override { return size; }
  int getKind() const override { return kind; }
  // onRemoved only counts and leaves this flag alone; a test that wants the element to report
  // itself removed sets the field.
  bool isRemoved() const override { return removed; }
  void onRemoved() override { ++removedCalls; if (journal) journal->push_back("removed " + name); }
  void setQuadNode(QuadTree *node) override { quadNode = node; }
  void reset() override { ++resetCalls; if (journal) journal->push_back("reset " + name); }
  void onAddedToWorld() override { if (journal) journal->push_back("added " + name); }
  void prepare(bool rawLoad) override { preparedRaw = rawLoad; ++prepareCalls; }
  void setNeededSounds() override { ++soundCalls; }
  void update() override {}
  void draw(const ViewTransform &) override { ++drawCalls; }
  // The copy takes the counters and the journal pointer along, so it starts from its original's
  // counts and writes to the same journal.
  ElementPtr clone() const override { return ElementPtr(new BoxElement(*this)); }

  double x, y, size;
  int kind;
  bool removed = false;
  QuadTree *quadNode = nullptr;
  int removedCalls = 0, resetCalls = 0, prepareCalls = 0, soundCalls = 0, drawCalls = 0;
  bool preparedRaw = false;
  std::string name;
  // Not owned, so the vector must outlive the last recorded call; null turns recording off.
  std::vector<std::string> *journal = nullptr;
};

// Collects what KEngine::log writes while it exists.
class LogCapture {
public:
  LogCapture();
  ~LogCapture();
  const std::vector<std::string> &lines() const { return lines_; }
  int count(const std::string &fragment) const;

private:
  static void output(void *self, int category, int priority, const char *message);
  std::vector<std::string> lines_;
  void *previousFn_ = nullptr;
  void *previousData_ = nullptr;
};

// A wall of one square shape filling its box, not yet in any layer.
boost::shared_ptr<ElementWall> squareWall(double x, double y, double size,
                                          int type = ElementWall::Everything);

// The test view settings with the test entity catalogue.
WorldHost testWorldHost();
