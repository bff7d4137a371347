/*
 * Files elements into nested squares and answers range queries over them. Filing descends from a
 * node towards the element's centre and creates children on demand; queries walk the nodes whose
 * loose bounds meet the rectangle, parent before children. Each filed element also points back to
 * its node, a link that insert sets, remove and purgeRemoved clear, and refile depends on. Purging
 * only empties nodes, so pruning has to follow as a separate step once the walk is over.
 */
#include "world/quadtree/QuadTree.h"

#include "engine/src/generic/KEngine.h"
#include "engine/src/generic/KPrefetch.h"
#include "world/draw/WorldDraw.h"

#include <algorithm>

// The loose bounds add one full side all round: a node of side 512 at left 0 reaches from -512 to
// 1024. Sides halve from 65536, a power of two, so the integer divisions leave no remainder.
QuadTree::QuadTree(QuadTree *parent, int size, int left, int top)
    : size(size), left(left), right(left + size), top(top), bottom(top + size),
      centreX(left + size / 2), centreY(top + size / 2), looseBottom(top + 2 * size),
      looseTop(top - size), looseLeft(left - size), looseRight(left + 2 * size),
      parent(parent) {}

// Each element leaves the list before its callback runs, and the local pointer keeps it alive
// until the callback returns.
QuadTree::~QuadTree() {
  while (!elements.empty()) {
    ElementPtr e = elements.back();
    elements.pop_back();
    e->onRemoved();
  }
  for (QuadTree *&child : children) {
    delete child;
    child = nullptr;
  }
}

// Going down requires a side above twice the size, so the child's side still exceeds the size and
// the overhang stays within the loose margin. Size 300 stops at side 512, as 512 is not above 600;
// size 100 passes 512 and ends at 256, which is under the split limit.
void QuadTree::insert(const ElementPtr &element) {
  double x = element->getX();
  double y = element->getY();
  double s = element->getSize();
  QuadTree *node = this;
  while (true) {
    // The negated comparison also stops the descent for a size that is not a number.
    if (node->size <= kMinSplitSize || !(node->size > 2 * s)) {
      node->elements.push_back(element);
      element->setQuadNode(node);
      return;
    }
    // A centre on a dividing line goes right or down.
    int index = (x < node->centreX ? 0 : 1) + (y < node->centreY ? 0 : 2);
    if (!node->children[index]) {
      // Bit 0 of the index means right and bit 1 means bottom, so child 3 starts at both centre
      // lines.
      int half = node->size / 2;
      int childLeft = (index & 1) ? node->centreX : node->left;
      int childTop = (index & 2) ? node->centreY : node->top;
      node->children[index] = new QuadTree(node, half, childLeft, childTop);
    }
    node = node->children[index];
  }
}

ElementPtr QuadTree::remove(const Element *element) {
  for (auto it = elements.begin(); it != elements.end(); ++it) {
    if (it->get() == element) {
      // This copy keeps the element alive after the erase, which may drop the last other owner.
      ElementPtr found = *it;
      elements.erase(it);
      found->setQuadNode(nullptr);
      return found;
    }
  }
  return ElementPtr();
}

// Deletes the child's whole subtree with it; the callers here pass only empty nodes. The loop
// variable is a reference, so clearing it empties the real slot.
void QuadTree::removeChild(QuadTree *child) {
  if (!child)
    return;
  for (QuadTree *&c : children) {
    if (c == child) {
      delete c;
      c = nullptr;
      return;
    }
  }
}

bool QuadTree::isEmpty() const {
  return elements.empty() && !children[0] && !children[1] && !children[2] && !children[3];
}

// The half-open edges match insert, which sends a centre on a dividing line right or down. The
// size test is looser than insert's: an element that shrinks to 200 in a node of side 512 stays,
// although insert would now file it deeper.
bool QuadTree::fits(const Element &element) const {
  double x = element.getX(), y = element.getY();
  return left <= x && x < right && top <= y && y < bottom && size > element.getSize();
}

// All four edges count as inside here, so a centre on a shared edge is looked for on both sides of
// it. The output is written only on success.
bool QuadTree::findElementNode(const Element *element, QuadTree **node) {
  double x = element->getX(), y = element->getY();
  if (x < left || x > right || y < top || y > bottom)
    return false;
  for (const ElementPtr &e : elements) {
    if (e.get() == element) {
      *node = this;
      return true;
    }
  }
  for (QuadTree *child : children) {
    if (child && child->findElementNode(element, node))
      return true;
  }
  return false;
}

bool QuadTree::overlapsLoose(const Rect &r) const {
  return r.top < looseBottom && looseTop < r.bottom && r.left < looseRight &&
         looseLeft < r.right;
}

bool QuadTree::elementOverlaps(const Element &e, const Rect &r) {
  return e.getBottom() > r.top && e.getTop() < r.bottom && e.getRight() > r.left &&
         e.getLeft() < r.right;
}

// Rejecting a node may skip its subtree because a child's loose bounds lie within its parent's:
// for a parent from 0 to 512 they span -512 to 1024, for its right-hand children 0 to 768.
template <class Fn> void QuadTree::visit(const Rect &r, Fn &&fn) const {
  if (!overlapsLoose(r))
    return;
  fn(*this);
  for (const QuadTree *child : children) {
    if (child)
      child->visit(r, fn);
  }
}

void QuadTree::gather(std::vector<ElementPtr> &out) const {
  out.insert(out.end(), elements.begin(), elements.end());
  for (const QuadTree *child : children) {
    if (child)
      child->gather(out);
  }
}

void QuadTree::collectEntities(std::vector<ElementPtr> &list) const {
  for (const ElementPtr &e : elements) {
    if (e->getKind() == Element::KindEntity)
      list.push_back(e);
  }
  for (const QuadTree *child : children) {
    if (child)
      child->collectEntities(list);
  }
}

void QuadTree::collectInRect(double l, double t, double r, double b,
                             std::vector<ElementPtr> &list) const {
  Rect rect{l, t, r, b};
  visit(rect, [&](const QuadTree &node) {
    for (const ElementPtr &e : node.elements) {
      if (elementOverlaps(*e, rect))
        list.push_back(e);
    }
  });
}

bool QuadTree::collectUpdateList(int l, int t, int r, int b, Element **list, int &count,
                                 int capacity) const {
  Rect rect{double(l), double(t), double(r), double(b)};
  bool whole = true;
  visit(rect, [&](const QuadTree &node) {
    for (const ElementPtr &e : node.elements) {
      if (!elementOverlaps(*e, rect))
        continue;
      // Tested before the write, so no slot at or past capacity is touched. The count continues
      // from the caller's value: with capacity 3 and count 2, the first match takes slot 2 and a
      // second only clears the flag.
      if (count >= capacity) {
        whole = false;
        continue;
      }
      list[count++] = e.get();
    }
  });
  if (!whole)
    KEngine::log("Update list full at %d elements; the rest wait for the next tick", capacity);
  return whole;
}

// Lists every element of the visited nodes first, then squeezes out those that miss the rectangle.
// Entries the caller already had, below first, are neither tested nor moved. The pointers do not
// own their elements, so the list is valid only while those live.
void QuadTree::collectUpdateList(int l, int t, int r, int b,
                                 std::vector<Element *> &list) const {
  Rect rect{double(l), double(t), double(r), double(b)};
  const size_t first = list.size();
  visit(rect, [&](const QuadTree &node) {
    for (const ElementPtr &e : node.elements)
      list.push_back(e.get());
  });
  // The overlap test reads each element, and a node holds only a few: over
  // the flat list an element can be fetched ahead of its test, far enough
  // ahead for a test this short.
  constexpr size_t kAhead = 16;
  const size_t listed = list.size();
  size_t kept = first;
  for (size_t i = first; i < listed; ++i) {
    if (i + kAhead < listed)
      prefetchLines(list[i + kAhead], 2);
    // kept never passes i, so compacting in place overwrites no untested entry. With first 2 and
    // five listed, matches at 2 and 4 land in slots 2 and 3 and the list shrinks to 4.
    if (elementOverlaps(*list[i], rect))
      list[kept++] = list[i];
  }
  list.resize(kept);
}

void QuadTree::collectAll(std::vector<Element *> &list) const {
  for (const ElementPtr &e : elements)
    list.push_back(e.get());
  for (const QuadTree *child : children) {
    if (child)
      child->collectAll(list);
  }
}

void QuadTree::purgeRemoved(double l, double t, double r, double b,
                            std::vector<QuadTree *> &nodes) {
  Rect rect{l, t, r, b};
  // Nodes are only unlinked from, never deleted, during the walk.
  visit(rect, [&](const QuadTree &constNode) {
    QuadTree &node = const_cast<QuadTree &>(constNode);
    std::vector<ElementPtr> &list = node.elements;
    for (size_t i = 0; i < list.size();) {
      // The element's own box is not tested: each removed element in a visited node goes. After an
      // erase the next one slides into slot i, so i advances only past those that stay.
      if (!list[i]->isRemoved()) {
        ++i;
        continue;
      }
      ElementPtr removed = list[i];
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      nodes.push_back(&node);
      // The node may be pruned right after; nothing may reach it through
      // the element any more.
      removed->setQuadNode(nullptr);
      removed->onRemoved();
    }
  });
}

void QuadTree::drawElementsInRect(const ViewTransform &view, double l, double t, double r,
                                  double b) const {
  Rect rect{l, t, r, b};
  visit(rect, [&](const QuadTree &node) {
    for (const ElementPtr &e : node.elements) {
      if (elementOverlaps(*e, rect))
        e->draw(view);
    }
  });
}

// Nodes are chosen by their loose bounds but outlined by their true square, so an outline may lie
// outside the rectangle.
void QuadTree::drawNodeOutlines(const ViewTransform &view, double l, double t, double r,
                                double b) const {
  visit(Rect{l, t, r, b}, [&](const QuadTree &node) {
    WorldDraw::sink().drawRect(&view, node.left, node.top, node.right, node.bottom, 1.0,
                                      0.0, 0.0, 0.3);
  });
}

// The gathered pointers share ownership, so an element dropped from the tree by the callback lives
// until the loop ends.
void QuadTree::forEachElement(const std::function<void(Element &)> &fn) const {
  std::vector<ElementPtr> all;
  gather(all);
  for (const ElementPtr &e : all)
    fn(*e);
}

void QuadTree::resetEntities() const {
  forEachElement([](Element &e) {
    if (e.getKind() == Element::KindEntity)
      e.reset();
  });
}

void QuadTree::onAddedToWorld() const {
  forEachElement([](Element &e) { e.onAddedToWorld(); });
}

void QuadTree::prepare(bool rawLoad) const {
  forEachElement([rawLoad](Element &e) { e.prepare(rawLoad); });
}

void QuadTree::setNeededImages() const {
  forEachElement([](Element &e) { e.setNeededImages(); });
}

void QuadTree::setNeededSounds() const {
  forEachElement([](Element &e) { e.setNeededSounds(); });
}

void QuadTree::releaseNeededImages() const {
  forEachElement([](Element &e) { e.releaseNeededImages(); });
}

// The parent is read before the node is deleted. Removing the last child can leave the parent
// empty in turn, hence the climb.
void QuadTree::pruneEmptyFrom(QuadTree *node) {
  while (node && node->parent && node->isEmpty()) {
    QuadTree *parent = node->parent;
    parent->removeChild(node);
    node = parent;
  }
}

// A node listed at 0 and 2 and deleted at 0 is already null when the loop reaches 2. Deleted
// ancestors that are listed are cleared in the same way.
void QuadTree::pruneNodes(std::vector<QuadTree *> &nodes) {
  for (size_t i = 0; i < nodes.size(); ++i) {
    QuadTree *node = nodes[i];
    while (node && node->parent && node->isEmpty()) {
      QuadTree *parent = node->parent;
      // Forget every entry of the node before it goes.
      std::replace(nodes.begin(), nodes.end(), node, static_cast<QuadTree *>(nullptr));
      parent->removeChild(node);
      node = parent;
    }
  }
}

void QuadTree::refile(Element &element, QuadTree *node) {
  if (!node || element.isRemoved() || node->fits(element))
    return;
  // Found first, because pruning may delete the node and the ancestors that lead to the root.
  QuadTree *root = node;
  while (root->parent)
    root = root->parent;
  // Holds the element while it is in no list; node must not be used once it has been pruned.
  ElementPtr self = node->remove(&element);
  if (!self)
    return; // not where it said it was; leave the tree alone
  pruneEmptyFrom(node);
  root->insert(self);
}
