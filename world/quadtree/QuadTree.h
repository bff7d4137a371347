#pragma once
// The spatial index of a layer: a loose quadtree. Elements are filed by
// their centre and size; every range operation tests a node against its
// square grown by its own side on every side, so an element never has to sit
// higher than its centre's node because it sticks out.
#include "world/element/Element.h"

#include <functional>
#include <vector>

class QuadTree {
public:
  // Side of the root square, whose top-left corner is (-32768, -32768).
  static constexpr int kRootSize = 65536;
  static constexpr int kRootLeft = -32768;
  static constexpr int kRootTop = -32768;
  // Nodes of this side or less never split.
  static constexpr int kMinSplitSize = 400;

  QuadTree(QuadTree *parent, int size, int left, int top);
  // A root over the whole level square.
  static QuadTree *createRoot() { return new QuadTree(nullptr, kRootSize, kRootLeft, kRootTop); }
  // Tells each filed element it was removed (last first), then deletes the
  // children.
  ~QuadTree();
  QuadTree(const QuadTree &) = delete;
  QuadTree &operator=(const QuadTree &) = delete;

  // Files the element in the smallest node more than twice its size (or of
  // side 400 or less) on the way to its centre.
  void insert(const ElementPtr &element);
  // Takes the element out of this node's own list; empty when it is not there.
  ElementPtr remove(const Element *element);
  // Deletes that child when it is one of the four; anything else is ignored.
  void removeChild(QuadTree *child);
  bool isEmpty() const;
  // Whether the element's centre lies in this node and it is smaller than it.
  bool fits(const Element &element) const;
  bool findElementNode(const Element *element, QuadTree **node);

  // Appends every entity of the subtree.
  void collectEntities(std::vector<ElementPtr> &list) const;
  // Appends every element whose box overlaps the rectangle (strictly).
  void collectInRect(double left, double top, double right, double bottom,
                     std::vector<ElementPtr> &list) const;
  // The same selection into a fixed list; stops at capacity and then
  // answers false.
  bool collectUpdateList(int left, int top, int right, int bottom, Element **list, int &count,
                         int capacity) const;
  // The same selection appended to a list that grows as needed (a reused
  // list stops allocating once it has grown to the level's size).
  void collectUpdateList(int left, int top, int right, int bottom,
                         std::vector<Element *> &list) const;
  // Every element of the tree, wherever it is, in the same order.
  void collectAll(std::vector<Element *> &list) const;
  // Calls visit(element) for every element of every node whose loose bounds
  // overlap the rectangle, whether or not the element's own box does; the
  // target searches score candidates themselves.
  template <class Visit>
  void forEachInNodesOverlapping(double left, double top, double right, double bottom,
                                 Visit &&visit) const {
    if (!overlapsLoose(Rect{left, top, right, bottom}))
      return;
    for (const ElementPtr &e : elements)
      visit(e);
    for (const QuadTree *child : children) {
      if (child)
        child->forEachInNodesOverlapping(left, top, right, bottom, visit);
    }
  }
  // Takes removed elements out of the overlapping nodes, clearing their node
  // and calling onRemoved; each node that lost an element is appended once
  // per element, for pruning.
  void purgeRemoved(double left, double top, double right, double bottom,
                    std::vector<QuadTree *> &nodes);
  // Element::draw on every overlapping element, removed ones included.
  void drawElementsInRect(const ViewTransform &view, double left, double top, double right,
                          double bottom) const;

  // Outlines every overlapping node in translucent red.
  void drawNodeOutlines(const ViewTransform &view, double left, double top, double right,
                        double bottom) const;

  // Visitors over the whole subtree, in visiting order. The elements are
  // gathered first, so an operation that re-files an element is safe.
  void forEachElement(const std::function<void(Element &)> &visit) const;
  void resetEntities() const;
  void onAddedToWorld() const;
  void prepare(bool rawLoad) const;
  void setNeededImages() const;
  void setNeededSounds() const;
  void releaseNeededImages() const;

  // Deletes the node and then each ancestor while it is empty and has a
  // parent; the root is never deleted. Used when an entity moves out.
  static void pruneEmptyFrom(QuadTree *node);
  // Prunes every listed node that is now empty (as pruneEmptyFrom); the
  // entries of deleted nodes are cleared to null.
  static void pruneNodes(std::vector<QuadTree *> &nodes);
  // Re-files a moved element whose node no longer fits it: out of the node,
  // empty nodes pruned, back in from the node's root. An element without a
  // node, or one already removed from play, is left where it is: its node
  // may be gone with the last purge.
  static void refile(Element &element, QuadTree *node);

  int getSize() const { return size; }
  int getLeft() const { return left; }
  int getTop() const { return top; }
  int getRight() const { return right; }
  int getBottom() const { return bottom; }
  QuadTree *getParent() const { return parent; }
  QuadTree *getChild(int index) const { return children[index]; }
  const std::vector<ElementPtr> &getElements() const { return elements; }

private:
  struct Rect {
    double left, top, right, bottom;
  };
  bool overlapsLoose(const Rect &r) const;
  static bool elementOverlaps(const Element &e, const Rect &r);
  template <class Fn> void visit(const Rect &r, Fn &&fn) const;
  void gather(std::vector<ElementPtr> &out) const;

  int size;
  int left, right, top, bottom;
  int centreX, centreY;
  int looseBottom, looseTop, looseLeft, looseRight;
  QuadTree *parent;
  QuadTree *children[4] = {nullptr, nullptr, nullptr, nullptr};
  std::vector<ElementPtr> elements;
};
