#pragma once
// The base of every object a level layer holds: entities, decorations, goo
// start points, walls and paths. The element engine, the contact handling,
// the quadtrees and the layers see elements only through this interface.
//
// Elements are shared (boost::shared_ptr) and held by their layer's
// quadtrees. An element with a physics body gets the world and a weak
// reference to itself through setWorld; its body's user data is the address
// of a separately allocated copy of that weak reference (see BodyLink.h), so
// every fixture leads back to its element or to nothing.
#include "gui/util/Point.h"
#include "world/element/BodyLink.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <string>

class b2World;
class BinaryFile;
class QuadTree;
class ViewTransform;
class XmlElement;

class Element {
public:
  enum Kind { KindEntity = 0, KindDecoration = 1, KindGooStart = 2, KindWall = 4, KindPath = 5 };
  enum UpdateGroup {
    UpdateAlways = 0,     // every tick, wherever the element is
    UpdateWhenInView = 1, // only on ticks it lies inside a camera view
    UpdateNever = 2
  };

  Element() = default;
  Element(const Element &other) = default;
  Element &operator=(const Element &other) = default;
  virtual ~Element() = default;

  virtual std::string getDebugName() const { return "No Debug Name"; }
  virtual void setNeededImages() {}
  // Marks the sounds the element plays as needed, so that they stay loaded.
  virtual void setNeededSounds() {}
  virtual void releaseNeededImages() {}

  virtual Point getPosition() const = 0;
  virtual void setPosition(const Point &p) = 0;
  // Inside the square every quadtree root covers (strict on all sides).
  virtual bool isInBounds(const Point &p) const;
  virtual double getAngle() const = 0;
  virtual void setAngle(double degrees) {}
  virtual double getWidth() const = 0;
  virtual double getHeight() const = 0;
  virtual void scaleBy(double factor) {}
  virtual void rotateBy(double degrees) {}
  // Recomputes derived sizes after a change of size or picture.
  virtual void refresh() = 0;

  // Edges bound everything the element draws and touches.
  virtual double getLeft() const = 0;
  virtual double getRight() const = 0;
  virtual double getTop() const = 0;
  virtual double getBottom() const = 0;
  virtual double getX() const = 0;
  virtual double getY() const = 0;
  // The largest extent; the quadtree files the element by it.
  virtual double getSize() const = 0;
  virtual double getDiagonal() const = 0;
  // Half the diagonal.
  virtual double getRadius() const = 0;
  virtual double getMaxSide() const = 0;
  virtual int getKind() const = 0;
  virtual bool isRemoved() const = 0;
  // Called once when the element is purged from its quadtree.
  virtual void onRemoved() {}

  virtual int getPriority() const { return priority; }
  virtual void setPriority(int p) { priority = p; }

  // Kinds with a body keep both references; the base drops them.
  virtual void setWorld(boost::shared_ptr<b2World> world, boost::weak_ptr<Element> self) {}
  virtual void createBody() {}
  virtual void setQuadNode(QuadTree *node) {}
  virtual void *reservedQuery() { return nullptr; }

  virtual void readXml(XmlElement &element) {}
  virtual void writeXml(XmlElement &element) {}
  virtual void readBinary(BinaryFile &file, int version) {}
  virtual void writeBinary(BinaryFile &file, int version) {}
  virtual void prepare(bool rawLoad) {}
  virtual void onAddedToWorld() {}
  // Called on entities only.
  virtual void reset() {}
  // An UpdateGroup value. Entities answer UpdateWhenInView exactly when
  // they are static.
  virtual int getUpdateGroup() const { return UpdateAlways; }
  virtual void update() = 0;

  virtual void draw(const ViewTransform &view) = 0;
  virtual void drawEditorAids(const ViewTransform &view) {}
  // The body pass of sorted drawing.
  virtual void drawBody(const ViewTransform &view) { draw(view); }
  // The shadow pass of sorted drawing, before every body.
  virtual void drawShadow(const ViewTransform &view) {}

  virtual boost::shared_ptr<Element> clone() const = 0;

  // Extent of the square the quadtree roots cover.
  static constexpr double kWorldHalfExtent = 32768.0;

  // The links of this element's bodies (see BodyLink.h).
  BodyLinks &getBodyLinks() { return bodyLinks; }

protected:
  int priority = 0;

private:
  BodyLinks bodyLinks;
};

using ElementPtr = boost::shared_ptr<Element>;

// Strictly by priority; equal priorities keep no defined order.
bool priorityLess(const ElementPtr &a, const ElementPtr &b);
bool priorityLess(const Element *a, const Element *b);
