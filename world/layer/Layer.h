#pragma once
// One depth layer of a level part: a named set of elements with its own
// drawing options. Elements are kept in three quadtrees, one per update
// group, so that the engine updates the always-updated ones everywhere, the
// view-updated ones only inside camera views and the rest not at all.
#include "gui/view/ViewCamera.h"
#include "world/element/Element.h"
#include "world/quadtree/QuadTree.h"

#include <memory>
#include <string>
#include <vector>

class BinaryFile;
class b2World;
class LayerLevel;
struct LevelRecordContext;
class XmlElement;

class Layer : public ViewLayer {
public:
  // Elements added to the layer join that physics world (none: no bodies).
  explicit Layer(boost::shared_ptr<b2World> world);
  // The quadtrees tell each element it was removed.
  ~Layer() override;
  Layer(const Layer &) = delete;
  Layer &operator=(const Layer &) = delete;

  // Attributes, then each "goostart" child through the level (none when the
  // level is null).
  void readXml(XmlElement &element, LayerLevel *level);
  // The four groups of this layer in a level binary file: walls, paths,
  // entities, decorations. Paths are also listed by the level. False once
  // the file ran out, or a count claimed more records than it can hold: the
  // record it cut is dropped and the rest is absent.
  bool readBinary(BinaryFile &file, int version, LayerLevel *level, LevelRecordContext &context);
  // Entity records one level part may hold, all layers together: far above
  // our largest part, far below what would take seconds to load and a large
  // share of every tick. A file past it is refused (context.refused).
  static constexpr int kMaxEntitiesPerPart = 20000;
  // Entity and decoration records one level may hold, all its parts
  // together: far above our largest level (about 1,600), and small enough
  // that the worst level loads in about a second and a hundred MB. A file
  // that would take the level past it is refused (context.refused).
  static constexpr int kMaxRecordsPerLevel = 20000;
  // Files the element by its update group; in play also gives it the world
  // and lets it make its body.
  void addElement(const ElementPtr &element);

  // Draws the layer for one view over the screen rectangle.
  void draw(const ViewCamera &camera, int x, int y, int width, int height);
  void drawNodeOutlines(const ViewCamera &camera, int x, int y, int width, int height);

  const std::string &getName() const { return name; }
  bool isSortedDraw() const { return sortedDraw; }
  bool isDrawAbove() const { return drawAbove; }
  double getParallaxX() const override { return parallaxX; }
  double getParallaxY() const override { return parallaxY; }
  void setNoAutoDepth(bool on) { noAutoDepth = on; }
  bool isNoAutoDepth() const { return noAutoDepth; }
  // Raw loading only: slot p holds the first element added with priority p
  // (priorities from 0 to kMaxPrioritySlot).
  const std::vector<ElementPtr> &getPrioritySlots() const { return prioritySlots; }

  bool findElementNode(const Element *element, QuadTree **node);
  void collectEntities(std::vector<ElementPtr> &list) const;
  void collectAlwaysUpdated(int left, int top, int right, int bottom,
                            std::vector<Element *> &list) const;
  // Every always-updated element, however far away.
  void collectAlwaysUpdated(std::vector<Element *> &list) const;
  void collectViewUpdated(int left, int top, int right, int bottom,
                          std::vector<Element *> &list) const;
  void collectDecorations(double left, double top, double right, double bottom,
                          std::vector<ElementPtr> &list) const;
  void purgeRemoved(double left, double top, double right, double bottom,
                    std::vector<QuadTree *> &nodes);
  void resetEntities();
  void prepareAll(bool rawLoad);
  void notifyAddedToWorld();
  void setNeededImages();
  void setNeededSounds();
  void releaseNeededImages();

  // Target searches: every element of the always-updated, then the
  // view-updated tree whose node's loose bounds overlap the box.
  template <class Visit>
  void forEachSearchCandidate(double left, double top, double right, double bottom,
                              Visit &&visit) const {
    alwaysUpdated->forEachInNodesOverlapping(left, top, right, bottom, visit);
    viewUpdated->forEachInNodesOverlapping(left, top, right, bottom, visit);
  }

  QuadTree &getAlwaysUpdated() { return *alwaysUpdated; }
  QuadTree &getViewUpdated() { return *viewUpdated; }
  QuadTree &getNeverUpdated() { return *neverUpdated; }

  static constexpr int kMaxPrioritySlot = 65535;

private:
  QuadTree &treeFor(const Element &element);
  // One record of the group; empty when it adds nothing.
  ElementPtr readRecord(int group, BinaryFile &file, int version, LayerLevel *level,
                        LevelRecordContext &context);
  // In play every element of a level file sits 1000 above its stored
  // priority.
  void raisePriority(Element &element) const;
  template <class Fn> void forEachTree(Fn &&fn) const {
    fn(*alwaysUpdated);
    fn(*viewUpdated);
    fn(*neverUpdated);
  }

  std::string name = "Unnamed Layer";
  bool noAutoDepth = false;
  std::unique_ptr<QuadTree> alwaysUpdated;
  std::unique_ptr<QuadTree> viewUpdated;
  std::unique_ptr<QuadTree> neverUpdated;
  bool sortedDraw = true;
  bool drawAbove = false;
  double parallaxX = 1.0;
  double parallaxY = 1.0;
  boost::shared_ptr<b2World> world;
  std::vector<ElementPtr> prioritySlots;
  bool loggedSlotCap = false;
};
