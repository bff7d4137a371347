/*
 * Checks the quadtree that holds world elements, together with the basic element properties it
 * relies on. An element is filed by its centre and size, and a back pointer to its node lets later
 * steps start there instead of at the root. Moving one takes a fixed order: remove it from its
 * node while holding the returned pointer, prune the emptied branch, then insert it again from the
 * root. Purging works similarly in bulk, first collecting the affected nodes and then pruning
 * them.
 */
#include "world/quadtree/QuadTree.h"
#include "gui/view/ViewTransform.h"
#include "tests/world/WorldTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/make_shared.hpp>
#include <memory>

namespace {

// The position is the centre and size is the full side, so box(200, 100, 200) spans 100 to 300 in
// x.
boost::shared_ptr<BoxElement> box(double x, double y, double size, int kind = Element::KindWall) {
  return boost::make_shared<BoxElement>(x, y, size, kind);
}

struct RootDeleter {
  void operator()(QuadTree *t) const { delete t; }
};
using Root = std::unique_ptr<QuadTree, RootDeleter>;

// Owning the root through a smart pointer frees the tree even when a failed ASSERT returns early
// from a test.
Root makeRoot() { return Root(QuadTree::createRoot()); }

} // namespace

// The limits themselves count as outside: 32768 fails where 32767.9 passes. They match the borders
// of the root, which is 65536 wide around the origin.
TEST(Element, InBoundsIsStrictOnEverySide) {
  BoxElement e(0, 0, 10);
  struct Case {
    double x, y;
    bool inside;
  } cases[] = {{32768, 0, false},     {-32768, 0, false},      {0, 32768, false},
               {0, -32768, false},    {32767.9, -32767.9, true}, {0, 0, true}};
  for (const Case &c : cases)
    EXPECT_EQ(c.inside, e.isInBounds(Point(c.x, c.y))) << c.x << ", " << c.y;
}

TEST(Element, PriorityDefaultsCopiesAndOrders) {
  BoxElement a(0, 0, 10);
  EXPECT_EQ(0, a.getPriority());
  a.setPriority(7);
  BoxElement copy(a);
  EXPECT_EQ(7, copy.getPriority());
  ElementPtr low = box(0, 0, 1), high = box(0, 0, 1);
  low->setPriority(-3);
  high->setPriority(2);
  // -3 sorts before 2, so lower priorities come first.
  EXPECT_TRUE(priorityLess(low, high));
  EXPECT_FALSE(priorityLess(high, low));
  EXPECT_FALSE(priorityLess(low.get(), low.get())); // strict
  EXPECT_EQ("No Debug Name", a.getDebugName());
  EXPECT_EQ(Element::UpdateAlways, a.getUpdateGroup());
  EXPECT_EQ(nullptr, a.reservedQuery());
}

TEST(QuadTree, FilesByCentreAndSize) {
  Root root = makeRoot();
  auto big = box(100, 100, 40000);
  root->insert(big);
  EXPECT_EQ(root.get(), big->quadNode); // 65536 is not more than twice 40000

  auto small = box(100, 100, 10);
  root->insert(small);
  // Climbs from the leaf to the root, then reverses the list so it reads from the top down.
  // Halving ends at 256, although 256 is still more than twice the element's 10.
  std::vector<int> sizes;
  for (QuadTree *n = small->quadNode; n; n = n->getParent())
    sizes.push_back(n->getSize());
  std::reverse(sizes.begin(), sizes.end());
  EXPECT_EQ((std::vector<int>{65536, 32768, 16384, 8192, 4096, 2048, 1024, 512, 256}), sizes);
  EXPECT_EQ(1u, small->quadNode->getElements().size());

  // On the dividing lines: right and down.
  auto centre = box(0, 0, 20000);
  // Size 20000 allows one descent, as 65536 exceeds 40000 but 32768 does not, so the node found
  // shows the tie-breaking of a single split.
  root->insert(centre);
  EXPECT_EQ(root->getChild(3), centre->quadNode);

  // A centre outside the root still finds a corner node.
  auto outside = box(-50000, 50000, 10);
  root->insert(outside);
  ASSERT_NE(nullptr, outside->quadNode);
  EXPECT_EQ(-32768, outside->quadNode->getLeft());
  EXPECT_EQ(32768, outside->quadNode->getBottom());
}

TEST(QuadTree, RangeQueriesUseLooseNodesAndStrictBoxes) {
  Root root = makeRoot();
  // Filed in a 256 node whose square is [0,256); its box pokes out to 300.
  auto e = box(200, 100, 200);
  // 512 is more than twice 200 but 256 is not, so the element rests in a 256 node. Its centre at
  // 200 decides the square, however far its box sticks out.
  root->insert(e);
  ASSERT_EQ(256, e->quadNode->getSize());
  ASSERT_EQ(0, e->quadNode->getLeft());
  std::vector<ElementPtr> found;
  // A query that lies wholly in the neighbouring square still finds it.
  root->collectInRect(290, 90, 400, 110, found);
  ASSERT_EQ(1u, found.size());

  found.clear();
  root->collectInRect(300, 90, 400, 110, found); // touches the edge only
  EXPECT_TRUE(found.empty());
  found.clear();
  root->collectInRect(-1e6, -1e6, 1e6, 1e6, found);
  EXPECT_EQ(1u, found.size());
}

TEST(QuadTree, CollectsEntitiesAndBoundedUpdateLists) {
  Root root = makeRoot();
  std::vector<boost::shared_ptr<BoxElement>> all;
  for (int i = 0; i < 5; ++i) {
    all.push_back(box(i * 1000, 0, 10, i % 2 ? Element::KindEntity : Element::KindDecoration));
    root->insert(all.back());
  }
  std::vector<ElementPtr> entities;
  root->collectEntities(entities);
  EXPECT_EQ(2u, entities.size());

  Element *list[3];
  int count = 0;
  // Five elements lie in range but the array holds three, so the result is false and the count
  // stops at the capacity.
  EXPECT_FALSE(root->collectUpdateList(-100000, -100000, 100000, 100000, list, count, 3));
  EXPECT_EQ(3, count);
  count = 0;
  Element *roomy[10];
  // The boxes centred at 0 and 1000 match, one a decoration and one an entity, so kind does not
  // filter this list.
  EXPECT_TRUE(root->collectUpdateList(-5, -5, 1005, 5, roomy, count, 10));
  EXPECT_EQ(2, count);
}

TEST(QuadTree, RemoveFitsAndFind) {
  Root root = makeRoot();
  auto e = box(100, 100, 10);
  root->insert(e);
  QuadTree *node = e->quadNode;
  // Removal looks only in the node's own list and gives back a null pointer when the element isn't
  // there.
  EXPECT_FALSE(root->remove(e.get())); // filed lower down

  QuadTree *found = nullptr;
  ASSERT_TRUE(root->findElementNode(e.get(), &found));
  EXPECT_EQ(node, found);
  EXPECT_TRUE(node->fits(*e));
  // Writing x directly leaves the element filed where it was. The search then misses it even from
  // the node that holds it, because it follows the current position.
  e->x = 300; // left its 256 node [0, 256)
  EXPECT_FALSE(node->fits(*e));
  EXPECT_FALSE(node->findElementNode(e.get(), &found));

  // Removal still works with a stale position, which is what allows a moved element to be taken
  // out of its old node.
  ElementPtr taken = node->remove(e.get());
  EXPECT_EQ(e, taken);
  EXPECT_EQ(nullptr, e->quadNode);
  EXPECT_TRUE(node->isEmpty());
}

TEST(QuadTree, MovingElementIsRefiledAndEmptyNodesPruned) {
  Root root = makeRoot();
  auto mover = box(100, 100, 10);
  root->insert(mover);
  QuadTree *oldNode = mover->quadNode;

  mover->setPosition(Point(-5000, 7000));
  ASSERT_FALSE(oldNode->fits(*mover));
  // The element must leave before pruning, since only empty nodes are deleted. After the prune,
  // oldNode may no longer be used.
  ElementPtr held = oldNode->remove(mover.get());
  QuadTree::pruneEmptyFrom(oldNode);
  // The whole branch towards (100, 100) is gone; the root stays.
  EXPECT_EQ(nullptr, root->getChild(3));
  root->insert(held);
  EXPECT_TRUE(mover->quadNode->fits(*mover));
  QuadTree *f = nullptr;
  EXPECT_TRUE(root->findElementNode(mover.get(), &f));

  // Pruning stops at a node that still holds something.
  auto a = box(100, 100, 10), b = box(110, 110, 3000);
  root->insert(a);
  root->insert(b);
  QuadTree *aNode = a->quadNode;
  aNode->remove(a.get());
  QuadTree::pruneEmptyFrom(aNode);
  ASSERT_NE(nullptr, b->quadNode);
  EXPECT_EQ(4096, b->quadNode->getSize());
  QuadTree *bNode = nullptr;
  EXPECT_TRUE(root->findElementNode(b.get(), &bNode));
  EXPECT_EQ(b->quadNode, bNode);
  EXPECT_EQ(nullptr, bNode->getChild(0)); // a's emptied branch below it is gone
  QuadTree::pruneEmptyFrom(root.get()); // the root is never deleted
  EXPECT_EQ(nullptr, root->getParent());
}

TEST(QuadTree, PurgeTakesRemovedElementsOnceAndPrunes) {
  Root root = makeRoot();
  auto keep = box(-100, -100, 10), gone1 = box(100, 100, 10), gone2 = box(101, 101, 10);
  for (auto &e : {keep, gone1, gone2})
    root->insert(e);
  ASSERT_EQ(gone1->quadNode, gone2->quadNode);
  QuadTree *shared = gone1->quadNode;
  // The flag alone leaves both elements filed; the purge is what takes them out.
  gone1->removed = gone2->removed = true;

  std::vector<QuadTree *> nodes;
  root->purgeRemoved(-1e6, -1e6, 1e6, 1e6, nodes);
  // One entry is written per purged element, so a shared node appears twice. Pruning has to cope
  // with such repeats without touching a node it has already deleted.
  EXPECT_EQ((std::vector<QuadTree *>{shared, shared}), nodes);
  EXPECT_EQ(1, gone1->removedCalls);
  EXPECT_EQ(1, gone2->removedCalls);
  EXPECT_EQ(nullptr, gone1->quadNode); // the node may be pruned: nothing points at it
  EXPECT_EQ(0, keep->removedCalls);

  QuadTree::pruneNodes(nodes);
  EXPECT_EQ((std::vector<QuadTree *>{nullptr, nullptr}), nodes);
  EXPECT_EQ(nullptr, root->getChild(3));
  ASSERT_NE(nullptr, root->getChild(0)); // keep's branch
  std::vector<ElementPtr> left;
  root->collectInRect(-1e6, -1e6, 1e6, 1e6, left);
  EXPECT_EQ(1u, left.size());
}

TEST(QuadTree, VisitorsWalkOwnListThenChildrenInOrder) {
  // Declared outside the block because the elements still write to it while the tree is being
  // destroyed.
  std::vector<std::string> journal;
  {
    Root root = makeRoot();
    struct Spec {
      const char *name;
      double x, y, size;
      int kind;
    } specs[] = {{"br", 100, 100, 10, Element::KindEntity},
                 {"root", 0, 0, 40000, Element::KindEntity},
                 {"tl", -100, -100, 10, Element::KindEntity},
                 {"deco", -100, 100, 10, Element::KindDecoration}};
    std::vector<boost::shared_ptr<BoxElement>> elements;
    for (const Spec &s : specs) {
      auto e = box(s.x, s.y, s.size, s.kind);
      e->name = s.name;
      e->journal = &journal;
      root->insert(e);
      elements.push_back(e);
    }
    root->resetEntities();
    // Insertion began with br, so this order comes from the walk: the root's own list, then child
    // 0, then child 3. The decoration is skipped.
    EXPECT_EQ((std::vector<std::string>{"reset root", "reset tl", "reset br"}), journal);
    EXPECT_EQ(0, elements[3]->resetCalls);

    journal.clear();
    root->onAddedToWorld();
    EXPECT_EQ((std::vector<std::string>{"added root", "added tl", "added deco", "added br"}),
              journal);
    root->prepare(true);
    root->setNeededSounds();
    for (auto &e : elements) {
      EXPECT_TRUE(e->preparedRaw);
      EXPECT_EQ(1, e->soundCalls);
    }

    // A visitor may re-file elements without upsetting the walk.
    int visited = 0;
    // Each visit can delete the node being walked and file the element in a branch still to come.
    // A total of four shows that nothing is skipped or visited twice.
    root->forEachElement([&](Element &e) {
      ++visited;
      QuadTree *node = static_cast<BoxElement &>(e).quadNode;
      ElementPtr held = node->remove(&e);
      e.setPosition(Point(e.getX() + 5000, e.getY()));
      QuadTree::pruneEmptyFrom(node);
      root->insert(held);
    });
    EXPECT_EQ(4, visited);
    journal.clear();
  }
  // The destructor tells every element, last filed first within a node.
  EXPECT_EQ(4u, journal.size());
}

TEST(QuadTree, DrawsOverlappingElementsRemovedIncluded) {
  Root root = makeRoot();
  auto seen = box(0, 0, 10), removed = box(5, 5, 10), away = box(5000, 5000, 10);
  removed->removed = true;
  for (auto &e : {seen, removed, away})
    root->insert(e);
  ViewTransform view;
  // The removed flag does not hide an element that is still filed. The one at 5000 stays undrawn
  // because its box misses the rectangle.
  root->drawElementsInRect(view, -100, -100, 100, 100);
  EXPECT_EQ(1, seen->drawCalls);
  EXPECT_EQ(1, removed->drawCalls);
  EXPECT_EQ(0, away->drawCalls);
}
