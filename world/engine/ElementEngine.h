#pragma once
// The world of one level part: its layers in drawing order, the Box2D world
// in which walls and entities have bodies, the contact filter and listener,
// the decoration animations shared between decorations, and the physics
// debug drawing. The game window steps it once per update tick and draws
// its layers; entity controllers use its target queries and feeler rays.
#include "world/engine/ElementContacts.h"
#include "world/layer/Layer.h"
#include "gui/util/Point.h"
#include "gui/sprite/Sprite.h"
#include "gui/shapes/DebugDraw.h"
#include "world/draw/WorldDraw.h"

#include <box2d/box2d.h>

#include <boost/shared_ptr.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

class BinaryFile;
class LayerLevel;
class ViewCamera;
class WorldController;
class XmlElement;

class ElementEngine {
public:
  // The owner values are kept for the creator and not used here.
  explicit ElementEngine(void *owner = nullptr, int ownerValue = 0);
  ~ElementEngine();
  ElementEngine(const ElementEngine &) = delete;
  ElementEngine &operator=(const ElementEngine &) = delete;

  // Set by the creator before the level is read: layers then add no depth
  // step and give elements neither world nor body. Clear in play.
  void setRawLoad(bool on) { rawLoad = on; }
  bool isRawLoad() const { return rawLoad; }

  // One new layer per child "layer", in order.
  void readXml(XmlElement &element, LayerLevel *level);
  // The rest of a level binary file after its version: the cell table, the
  // stored layer count (unused) and one section per layer this engine has;
  // stops where the file does. The context comes with its record budget
  // set and tells how many records the file held and whether it was
  // refused (more entities than a part may hold, or more records than the
  // budget).
  void readBinary(BinaryFile &file, int version, LayerLevel *level, LevelRecordContext &context);
  // Appends a new empty layer (given the raw-load flag) and returns it.
  Layer *addLayer();

  // prepare on every element; then, unless rawLoad, decorations showing the
  // same animation are given one shared sprite.
  void prepareAll(bool rawLoad);
  void notifyAddedToWorld(bool unused = false);
  void resetEntities();
  void setNeededImages();
  void setNeededSounds();
  void releaseNeededImages();
  // The layer adds the element, which is then told it was added to the
  // world. An invalid index adds nothing (logged).
  void addElement(const ElementPtr &element, int layerIndex);
  int findLayerIndex(const Element *element) const;
  Layer *getLayer(int index) const { return layers[static_cast<size_t>(index)].get(); }
  int getNumLayers() const { return static_cast<int>(layers.size()); }
  boost::shared_ptr<b2World> getWorld() const { return world; }
  void collectEntities(std::vector<ElementPtr> &list) const;

  // One tick: physics step by the game step, contact outcomes, the purge
  // every 10 s, element updates (view-updated ones only inside a camera
  // view, each once), then the shared decoration animations.
  void update(const ViewCamera *const *cameras, int count);
  // Takes removed elements out of every layer and prunes emptied nodes.
  void purgeRemoved();
  double getPurgeTimer() const { return purgeTimer; }

  void drawLayersBelow(const ViewCamera &camera, int x, int y, int width, int height);
  void drawLayersAbove(const ViewCamera &camera, int x, int y, int width, int height);

  // Target queries: candidates are entities other than the controller's
  // owner; empty when none qualifies.
  ElementPtr findNearestAffected(const WorldController &controller, double affectDistance,
                                 bool skipFreshSpawns) const;
  struct Bounds {
    double left, right, top, bottom;
  };
  ElementPtr findBestTargetInRange(const WorldController &controller, double range,
                                   const Bounds &bounds, double unused, double maxArea) const;
  ElementPtr findNearestToPoint(const WorldController &controller, const Point &point,
                                double halfSize) const;
  // Three feeler rays ahead of the controller's owner; the nearest accepted
  // hit wins. Nothing found leaves element empty and point and normal as
  // they were.
  void rayCastVisible(const WorldController &controller, double lengthFactor, double minLength,
                      ElementPtr &element, Point &point, Point &normal) const;

  // Deletes the node and each ancestor while empty (never the root).
  static void pruneEmptyQuadNodes(QuadTree *node);

  void *getOwner() const { return owner; }
  int getOwnerValue() const { return ownerValue; }
  ElementContactListener &getContactListener() { return listener; }
  HGUI::DebugDraw &getDebugDraw() { return *debugDraw; }
  // Draws the physics overlay through another drawer (not owned); null
  // restores the engine's own.
  void setDebugDraw(HGUI::DebugDraw *drawer);
  const std::map<std::string, std::unique_ptr<Sprite>> &getSharedAnimations() const {
    return sharedAnimations;
  }

  static constexpr double kPurgePeriod = 10.0;
  // The range that stands for "everywhere" in collections and the purge.
  static constexpr double kEverywhere = 1000000.0;

private:
  void shareDecorationAnimations();
  void drawLayers(bool above, const ViewCamera &camera, int x, int y, int width, int height);
  void collectInView(const ViewCamera &camera, std::vector<Element *> &list) const;

  void *owner;
  int ownerValue;
  bool rawLoad = false;
  double purgeTimer = 1000.0;
  std::vector<std::unique_ptr<Layer>> layers;
  std::map<std::string, std::unique_ptr<Sprite>> sharedAnimations;
  boost::shared_ptr<b2World> world;
  HGUI::DebugDraw ownDebugDraw;
  HGUI::DebugDraw *debugDraw = &ownDebugDraw;
  bool debugDrawOn = false; // the physics-shapes flag as update last saw it
  ElementContactListener listener;
  ElementContactFilter filter;
  // Reused every tick.
  std::vector<Element *> updateList;
  std::vector<Element *> mergeList;
  std::vector<QuadTree *> purgedNodes;
  std::vector<ElementPtr> scratch;
};
