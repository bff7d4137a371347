/*
 * Steps one Box2D world, applies what its contacts led to, and updates and draws the layers whose
 * elements live in it. Each tick runs in a fixed order: physics, contact outcomes, the timed purge
 * of removed elements, element updates, then shared animations. The update list holds raw
 * pointers, so the purge has to come before it is filled. Layers own the elements, while the
 * engine owns the sprites that several decorations show together. Controllers ask for targets or
 * cast feeler rays, and these queries combine the quadtrees or the physics world with the
 * controller's own doesAffect test.
 */
#include "world/engine/ElementEngine.h"

#include "gui/cheats/Cheats.h"
#include "gui/anim/Animation.h"
#include "gui/anim/AnimationDefs.h"
#include "gui/data/BinaryFile.h"
#include "world/decoration/ElementDecoration.h"

#include "world/element/BodyLink.h"
#include "gui/app/DebugFile.h"
#include "gui/time/FrameTimer.h"
#include "engine/src/generic/KEngine.h"
#include "engine/src/generic/KPrefetch.h"
#include "world/records/LevelRecordContext.h"
#include "world/shapes/ShapeDefs.h"
#include "gui/view/ViewTransform.h"
#include "world/entity/WorldController.h"
#include "world/entity/WorldEntity.h"
#include "world/host/WorldHost.h"
#include "gui/data/XmlDocument.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// What the world falls back to once the engine's own are gone.
b2ContactFilter defaultFilter;
b2ContactListener defaultListener;

// Box2D works in metres and elements in world units. Positions and speeds read from Box2D are
// multiplied by this, and points handed to it by kPhysicsScale.
constexpr double kUnitsPerMetre = 1.0 / ShapeDefs::kPhysicsScale;
// Shorter rays than this (metres) are not cast.
constexpr double kMinRayLength = 1e-6;

// The limits lie inside the int range, so the cast is defined for whatever reaches it. The first
// test is negated so that NaN, which fails every comparison, ends at the lower limit: 3e9 gives
// 2000000000, NaN gives -2000000000.
int clampToInt(double v) {
  if (!(v > -2.0e9))
    return -2000000000;
  if (v > 2.0e9)
    return 2000000000;
  return static_cast<int>(v);
}

bool finite(const Point &p) { return std::isfinite(p.x) && std::isfinite(p.y); }

Point polar(double length, double degrees) {
  Point p;
  p.setPolar(length, degrees);
  return p;
}

// One feeler hit: the element hit, where, and the surface normal there.
struct ElementIntersection {
  boost::weak_ptr<Element> element;
  Point point;
  Point normal;
  // Box2D reports fractions from 0 to 1, so 2 is farther than a real hit.
  float fraction = 2.0f;
  bool hit = false;
};

// Keeps the nearest fixture the controller cares about, skipping the
// caster's own.
class MyRayCastCallback : public b2RayCastCallback {
public:
  MyRayCastCallback(const Element *caster, const WorldController &controller)
      : caster(caster), controller(controller) {}

  // The return value steers Box2D: -1 ignores this fixture, 1 goes on with the ray at its present
  // length, and a fraction shortens the ray to that point. Fixtures come in no particular order,
  // so the nearest one is known only when the cast is over.
  float ReportFixture(b2Fixture *fixture, const b2Vec2 &point, const b2Vec2 &normal,
                      float fraction) override {
    boost::weak_ptr<Element> *link = BodyLink::get(fixture->GetBody());
    ElementPtr owner = link ? link->lock() : ElementPtr();
    if (!owner)
      return -1.0f;
    if (owner.get() == caster || !controller.doesAffectElement(*owner))
      return 1.0f;
    if (!hit.hit || fraction < hit.fraction) {
      hit.hit = true;
      hit.fraction = fraction;
      hit.element = *link;
      hit.point = Point(point.x * kUnitsPerMetre, point.y * kUnitsPerMetre);
      hit.normal = Point(normal.x, normal.y);
    }
    // Clip the ray here: Box2D then only reports nearer fixtures.
    return fraction;
  }

  const Element *caster;
  const WorldController &controller;
  ElementIntersection hit;
};

} // namespace

// Gravity is zero, so bodies move by their own velocities and forces. The listener and filter are
// members declared after the world; their addresses are handed over in the body, when both have
// been constructed.
ElementEngine::ElementEngine(void *owner, int ownerValue)
    : owner(owner), ownerValue(ownerValue), world(new b2World(b2Vec2(0.0f, 0.0f))) {
  world->SetAllowSleeping(true);
  world->SetContactListener(&listener);
  world->SetContactFilter(&filter);
  debugDraw->SetFlags(0);
  world->SetDebugDraw(debugDraw);
}

void ElementEngine::setDebugDraw(HGUI::DebugDraw *drawer) {
  HGUI::DebugDraw *next = drawer ? drawer : &ownDebugDraw;
  // The flags move to the new drawer because update sets them only when the cheat changes; without
  // this an overlay already switched on would vanish with the swap.
  next->SetFlags(debugDraw->GetFlags());
  debugDraw = next;
  world->SetDebugDraw(debugDraw);
}

ElementEngine::~ElementEngine() {
  // Elements destroy their bodies in the world, so it outlives them here.
  layers.clear();
  // Decorations point at these sprites without owning them, so the sprites go after the layers.
  sharedAnimations.clear();
  // getWorld hands out shared pointers, so the Box2D world may outlive this engine. Its listener,
  // filter and drawer are replaced first, or it would keep pointers to members that are about to
  // be destroyed.
  world->SetContactListener(&defaultListener);
  world->SetContactFilter(&defaultFilter);
  world->SetDebugDraw(nullptr);
  world.reset();
}

void ElementEngine::readXml(XmlElement &element, LayerLevel *level) {
  element.resetChildIterator();
  for (XmlElement child = element.nextChildNamed("layer"); child.isValid();
       child = element.nextChildNamed("layer")) {
    Layer *layer = addLayer();
    layer->readXml(child, level);
  }
  element.resetChildIterator();
}

void ElementEngine::readBinary(BinaryFile &file, int version, LayerLevel *level,
                               LevelRecordContext &context) {
  context.cells.readBinary(file);
  file.readInt(); // the writer's layer count; the XML file decides
  for (auto &layer : layers) {
    // The first failure ends the loop, and the layers after it read nothing from the file.
    if (file.failed() || !layer->readBinary(file, version, level, context))
      break;
  }
  // The cell table lives only while this file is read.
  context.cells.clear();
}

Layer *ElementEngine::addLayer() {
  layers.emplace_back(new Layer(world));
  // The flag is copied at this moment; a later setRawLoad does not reach layers that already
  // exist.
  layers.back()->setNoAutoDepth(rawLoad);
  return layers.back().get();
}

void ElementEngine::prepareAll(bool raw) {
  for (auto &layer : layers)
    layer->prepareAll(raw);
  if (!raw)
    shareDecorationAnimations();
}

// The first decoration showing a named animation gives its sprite to the map, and later ones with
// the same name drop theirs and point at that one. With three decorations of one name, one sprite
// remains, owned by the map, and all three are marked shared. A second run finds the same sprite
// in place and changes nothing.
void ElementEngine::shareDecorationAnimations() {
  for (auto &layer : layers) {
    scratch.clear();
    layer->collectDecorations(-kEverywhere, -kEverywhere, kEverywhere, kEverywhere, scratch);
    for (const ElementPtr &e : scratch) {
      if (e->getKind() != Element::KindDecoration)
        continue;
      auto *decoration = dynamic_cast<ElementDecoration *>(e.get());
      Sprite *sprite = decoration ? decoration->getSprite() : nullptr;
      if (!sprite || !sprite->getAnimation())
        continue;
      // A sprite playing an animation means the definitions exist.
      std::string key =
          AnimationDefs::getInstance()->getName(sprite->getAnimation()->getDefinition());
      // The name is the sharing key, so an animation without one keeps its own sprite.
      if (key.empty())
        continue;
      auto found = sharedAnimations.find(key);
      if (found == sharedAnimations.end()) {
        // A sprite someone else owns is copied, never adopted.
        if (decoration->isSpriteShared()) {
          sprite = new Sprite(*sprite);
          decoration->setSprite(sprite);
        }
        sharedAnimations[key].reset(sprite);
      } else if (found->second.get() != sprite) {
        // An unshared sprite belongs to its decoration and would leak once replaced. A shared one
        // has another owner and must not be deleted here.
        if (!decoration->isSpriteShared())
          delete sprite;
        decoration->setSprite(found->second.get());
      }
      decoration->setSpriteShared(true);
    }
  }
  // The list holds owning pointers, and left filled it would keep removed elements alive until its
  // next use.
  scratch.clear();
}

void ElementEngine::notifyAddedToWorld(bool) {
  for (auto &layer : layers)
    layer->notifyAddedToWorld();
}

void ElementEngine::resetEntities() {
  for (auto &layer : layers)
    layer->resetEntities();
}

void ElementEngine::setNeededImages() {
  for (auto &layer : layers)
    layer->setNeededImages();
}

void ElementEngine::setNeededSounds() {
  for (auto &layer : layers)
    layer->setNeededSounds();
}

void ElementEngine::releaseNeededImages() {
  for (auto &layer : layers)
    layer->releaseNeededImages();
}

void ElementEngine::addElement(const ElementPtr &element, int layerIndex) {
  if (!element)
    return;
  if (layerIndex < 0 || layerIndex >= getNumLayers()) {
    KEngine::log("Element not added: no layer %d of %d", layerIndex, getNumLayers());
    return;
  }
  // The layer takes the element before onAddedToWorld runs, so the element is already in its layer
  // when it is told.
  layers[static_cast<size_t>(layerIndex)]->addElement(element);
  element->onAddedToWorld();
}

int ElementEngine::findLayerIndex(const Element *element) const {
  for (size_t i = 0; i < layers.size(); ++i) {
    QuadTree *node = nullptr;
    if (layers[i]->findElementNode(element, &node))
      return static_cast<int>(i);
  }
  return -1;
}

void ElementEngine::collectEntities(std::vector<ElementPtr> &list) const {
  for (auto &layer : layers)
    layer->collectEntities(list);
}

// Emptied nodes are gathered from all layers first and pruned afterwards, so pruning does not
// disturb a walk still in progress. The list is cleared again because it may then point at deleted
// nodes.
void ElementEngine::purgeRemoved() {
  purgedNodes.clear();
  for (auto &layer : layers)
    layer->purgeRemoved(-kEverywhere, -kEverywhere, kEverywhere, kEverywhere, purgedNodes);
  QuadTree::pruneNodes(purgedNodes);
  purgedNodes.clear();
}

void ElementEngine::collectInView(const ViewCamera &camera, std::vector<Element *> &list) const {
  ViewTransform view;
  view.setup(camera, 1.0, 1.0, 0, 0, viewSettings().viewportWidth(),
             viewSettings().viewportHeight());
  // Left and top round down, right and bottom round up, so the whole-number box covers the full
  // view: 10.3 to 20.2 becomes 10 to 21.
  int left = clampToInt(std::floor(view.getWorldLeft()));
  int top = clampToInt(std::floor(view.getWorldTop()));
  int right = clampToInt(std::ceil(view.getWorldRight()));
  int bottom = clampToInt(std::ceil(view.getWorldBottom()));
  for (auto &layer : layers)
    layer->collectViewUpdated(left, top, right, bottom, list);
}

void ElementEngine::update(const ViewCamera *const *cameras, int count) {
  DebugFile::getInstance()->write("");
  // The step length is fixed, with 8 velocity and 3 position iterations.
  world->Step(g_gameStepFloat, 8, 3);
  // An entity may switch the continuous pass off for one step (a body
  // rebuilt while wedged against a static one); it is back for the next.
  world->SetContinuousPhysics(true);
  // Every eat, bite and explosion of the step happens here, outside Box2D.
  listener.processContacts();

  // The timer starts at 1000, so the first update purges at once. After that it restarts from zero
  // each time it reaches kPurgePeriod.
  purgeTimer += g_gameStep;
  if (purgeTimer >= kPurgePeriod) {
    purgeTimer = 0.0;
    purgeRemoved();
  }

  bool drawOn = Cheats::physicsShapesOn();
  if (drawOn != debugDrawOn) {
    debugDrawOn = drawOn;
    debugDraw->SetFlags(drawOn ? b2Draw::e_shapeBit : 0);
    world->SetDebugDraw(debugDraw);
  }

  // Always means wherever they are: no element of those trees is tested
  // against a rectangle.
  updateList.clear();
  for (auto &layer : layers)
    layer->collectAlwaysUpdated(updateList);
  // A single view goes straight into the update list in the order it was collected. Several views
  // may overlap and need the merge below, or an element seen by two cameras would update twice in
  // a tick.
  if (cameras && count == 1 && cameras[0]) {
    collectInView(*cameras[0], updateList);
  } else if (cameras && count > 1) {
    mergeList.clear();
    for (int i = 0; i < count; ++i) {
      if (cameras[i])
        collectInView(*cameras[i], mergeList);
    }
    // By priority, then by address, so that repeats sit side by side.
    std::sort(mergeList.begin(), mergeList.end(), [](const Element *a, const Element *b) {
      if (a->getPriority() != b->getPriority())
        return a->getPriority() < b->getPriority();
      return std::less<const Element *>()(a, b);
    });
    // std::unique removes only neighbouring repeats, which is why the sort comes first. Views
    // giving A, B and B, C, with equal priorities and rising addresses, sort to A, B, B, C and
    // shrink to A, B, C.
    mergeList.erase(std::unique(mergeList.begin(), mergeList.end()), mergeList.end());
    updateList.insert(updateList.end(), mergeList.begin(), mergeList.end());
    mergeList.clear();
  }
  // Updates never take elements out of the quadtrees (only the purge does),
  // so every pointer of the list stays valid through the loop.
  // The list follows the quadtrees, not memory: each element's first lines
  // are fetched a few places ahead, and an entity's body a little later
  // (reading where it is needs the element fetched).
  constexpr size_t kAhead = 8, kBodyAhead = 4, kLines = 4;
  const size_t listed = updateList.size();
  for (size_t i = 0; i < listed; ++i) {
    if (i + kAhead < listed)
      prefetchLines(updateList[i + kAhead], kLines);
    if (i + kBodyAhead < listed) {
      if (const WorldEntity *entity = asEntity(updateList[i + kBodyAhead]))
        __builtin_prefetch(entity->getBody());
    }
    Element *e = updateList[i];
    // Removed elements stay in the quadtrees until the purge, and an update earlier in this loop
    // may have removed one listed later.
    if (!e->isRemoved())
      e->update();
  }
  updateList.clear();

  // Each shared sprite advances once per tick here, however many decorations show it.
  for (auto &entry : sharedAnimations)
    entry.second->advanceAnimation();
}

void ElementEngine::drawLayersBelow(const ViewCamera &camera, int x, int y, int width,
                                    int height) {
  drawLayers(false, camera, x, y, width, height);
}

void ElementEngine::drawLayersAbove(const ViewCamera &camera, int x, int y, int width,
                                    int height) {
  drawLayers(true, camera, x, y, width, height);
}

void ElementEngine::drawLayers(bool above, const ViewCamera &camera, int x, int y, int width,
                               int height) {
  bool outlines = Cheats::quadTreeOutlinesOn();
  for (auto &layer : layers) {
    if (layer->isDrawAbove() != above)
      continue;
    layer->draw(camera, x, y, width, height);
    if (outlines)
      layer->drawNodeOutlines(camera, x, y, width, height);
  }
  ViewTransform view;
  view.setup(camera, 1.0, 1.0, x, y, width, height);
  // The drawer holds a pointer to a local view, so it is taken back before the function returns.
  debugDraw->setView(&view);
  world->DebugDraw();
  debugDraw->setView(nullptr);
}

// Every entity other than the searcher in nodes overlapping the box around
// the centre, layer after layer.
template <class Visit>
static void forEachTarget(const std::vector<std::unique_ptr<Layer>> &layers,
                          const WorldEntity *searcher, const Point &centre, double half,
                          Visit &&visit) {
  // Whole nodes are visited, so a candidate may lie outside the box; each visitor must test the
  // distance itself.
  for (auto &layer : layers) {
    layer->forEachSearchCandidate(centre.x - half, centre.y - half, centre.x + half,
                                  centre.y + half, [&](const ElementPtr &e) {
                                    const WorldEntity *c = asEntity(e.get());
                                    if (c && c != searcher)
                                      visit(*c, e);
                                  });
  }
}

ElementPtr ElementEngine::findNearestAffected(const WorldController &controller, double d,
                                              bool skipFreshSpawns) const {
  const WorldEntity *owner = controller.getOwner();
  ElementPtr result;
  if (!owner)
    return result;
  // The best distance starts at the limit, so an entity exactly d away is refused, and of two
  // equally near the first found stays. The cheaper tests come before doesAffect.
  double best = d;
  forEachTarget(layers, owner, owner->getPosition(), owner->getRadius() + d,
                [&](const WorldEntity &c, const ElementPtr &e) {
                  if (c.isDead() || c.hasEmitter() || (skipFreshSpawns && c.isFreshSpawn()))
                    return;
                  double edge = owner->edgeDistance(c);
                  if (edge < best && controller.doesAffect(c)) {
                    best = edge;
                    result = e;
                  }
                });
  return result;
}

ElementPtr ElementEngine::findBestTargetInRange(const WorldController &controller, double range,
                                                const Bounds &bounds, double,
                                                double maxArea) const {
  const WorldEntity *owner = controller.getOwner();
  ElementPtr result;
  if (!owner)
    return result;
  double best = DBL_MAX;
  forEachTarget(layers, owner, owner->getPosition(), owner->getRadius() + range,
                [&](const WorldEntity &c, const ElementPtr &e) {
                  if (c.hasEmitter() || !(c.getArea() < maxArea) || c.isDead())
                    return;
                  double edge = owner->edgeDistance(c);
                  // The lowest score wins, which favours large targets and then near ones. For an
                  // owner of area 100, a target of area 50 at distance 30 scores 230 and beats one
                  // of area 25 at distance 10, which scores 410.
                  double score = owner->getArea() / c.getArea() * 100.0 + edge;
                  double x = c.getX(), y = c.getY();
                  if (range > edge && best > score && controller.doesAffect(c) &&
                      bounds.left < x && x < bounds.right && bounds.top < y && y < bounds.bottom) {
                    best = score;
                    result = e;
                  }
                });
  return result;
}

ElementPtr ElementEngine::findNearestToPoint(const WorldController &controller,
                                             const Point &point, double h) const {
  const WorldEntity *owner = controller.getOwner();
  ElementPtr result;
  if (!owner)
    return result;
  double best = DBL_MAX;
  double ownerArea = owner->getArea();
  forEachTarget(layers, owner, point, h, [&](const WorldEntity &c, const ElementPtr &e) {
    double area = c.getArea();
    // The target must be smaller than the owner, yet larger than a twentieth of its area. For an
    // owner of area 100, area 6 passes with a ratio of about 16.7, while area 5 gives exactly 20
    // and is refused.
    if (!(ownerArea > area) || c.isDead() || c.isBeingEaten() || !(ownerArea / area < 20.0))
      return;
    // Distance runs from the point to the target's round outline, so it is negative when the point
    // lies inside.
    double edge = std::hypot(c.getX() - point.x, c.getY() - point.y) - c.getRadius();
    double score = ownerArea / area * 100.0 + edge;
    if (h > edge && best > score && controller.doesAffect(c) &&
        !(c.getTimeOutsideLevel() > 0.0)) {
      best = score;
      result = e;
    }
  });
  return result;
}

// One ray starts at the owner's centre and two at its outermost side points, all parallel to the
// heading, so obstacles that would catch only a flank are found too.
void ElementEngine::rayCastVisible(const WorldController &controller, double k, double minLen,
                                   ElementPtr &element, Point &point, Point &normal) const {
  element.reset();
  const WorldEntity *owner = controller.getOwner();
  b2Body *body = owner ? owner->getBody() : nullptr;
  if (!body)
    return;
  b2Vec2 lv = body->GetLinearVelocity();
  Point v(lv.x * kUnitsPerMetre, lv.y * kUnitsPerMetre);
  double speed = std::hypot(v.x, v.y);
  double ownerAngle = owner->getAngle();
  double width = owner->getWidth();
  double heading = owner->facesMotion() ? ownerAngle : atan2Degrees(-v.y, v.x);
  // Averages the present speed with the controller's speed scaled by width. With speed 100,
  // controller speed 2 and width 50, look is 100; a k of 0.5 gives 50, and a minLen of 80 raises
  // the reach to 80.
  double look = (speed + controller.getSpeed() * width) * 0.5;
  double reach = std::min(std::max(look * k, minLen), 1000000.0);
  // At almost no speed the direction of motion means little, so the body's own angle is used.
  if (!owner->facesMotion() && look <= 0.2)
    heading = ownerAngle;
  reach = std::min(std::max(reach, 1.0), 1000000.0);

  Point sideA, sideB;
  double front = 0.0;
  const ShapeDefs *shapes = owner->getShapes();
  if (shapes && !shapes->shapes.empty()) {
    // The shapes are in the owner's unrotated frame, so the heading is passed relative to its
    // angle. Results are in units of width and are scaled below.
    shapes->getExtremes(heading - ownerAngle, owner->getFlipY(), sideA, sideB, front);
  } else {
    // No shapes: the owner's round outline, in units of its width.
    double r = width > 0.0 ? owner->getRadius() / width : 0.0;
    sideA = Point(0.0, -r);
    sideB = Point(0.0, r);
    sideA.rotate(heading - ownerAngle);
    sideB.rotate(heading - ownerAngle);
    front = r;
  }

  Point origin = owner->getPosition();
  struct Ray {
    Point start, end;
  } rays[3];
  rays[0].start = origin;
  Point ahead = polar(width * front + reach, heading);
  rays[0].end = Point(origin.x + ahead.x, origin.y + ahead.y);
  Point sides[2] = {sideA, sideB};
  for (int i = 0; i < 2; ++i) {
    Point a(sides[i].x * width, sides[i].y * width);
    a.rotate(ownerAngle);
    Point start(origin.x + a.x, origin.y + a.y);
    Point turned = a;
    // The side point's distance along the heading is subtracted, so all three rays end level. With
    // width 100, front 0.5 and reach 80, the centre ray is 130 long, and a side point 20 ahead
    // gets a ray of 110.
    turned.rotate(-heading);
    Point forward = polar(width * front - turned.x + reach, heading);
    rays[i + 1].start = start;
    rays[i + 1].end = Point(start.x + forward.x, start.y + forward.y);
  }

  bool drawing = Cheats::debugDrawingOn();
  ElementIntersection hits[3];
  for (int i = 0; i < 3; ++i) {
    const Ray &ray = rays[i];
    if (!finite(ray.start) || !finite(ray.end))
      continue;
    b2Vec2 p1(static_cast<float>(ray.start.x * ShapeDefs::kPhysicsScale),
              static_cast<float>(ray.start.y * ShapeDefs::kPhysicsScale));
    b2Vec2 p2(static_cast<float>(ray.end.x * ShapeDefs::kPhysicsScale),
              static_cast<float>(ray.end.y * ShapeDefs::kPhysicsScale));
    if (!p1.IsValid() || !p2.IsValid() || !((p2 - p1).Length() >= kMinRayLength))
      continue;
    MyRayCastCallback callback(owner, controller);
    world->RayCast(&callback, p1, p2);
    if (drawing)
      WorldDraw::sink().queueLine(ray.start.x, ray.start.y, ray.end.x, ray.end.y, 1, 1, 1,
                                         1);
    hits[i] = callback.hit;
  }

  double forward[3];
  for (int i = 0; i < 3; ++i) {
    forward[i] = DBL_MAX;
    if (!hits[i].hit)
      continue;
    // Rays differ in start and length, so their fractions cannot be compared. Each hit is instead
    // measured along the heading from the owner's centre, and a miss keeps DBL_MAX and loses to
    // any hit.
    Point d(hits[i].point.x - origin.x, hits[i].point.y - origin.y);
    d.rotate(-heading);
    forward[i] = d.x;
  }
  // With distances 40, 30 and a miss, ray 1 wins. If all three miss, ray 2 is left as winner
  // without a hit, and the outputs stay untouched apart from the emptied element.
  int winner = 2;
  if (forward[0] < forward[1] && forward[0] < forward[2])
    winner = 0;
  else if (forward[1] < forward[2])
    winner = 1;
  const ElementIntersection &won = hits[winner];
  if (!won.hit)
    return;
  element = won.element.lock();
  point = won.point;
  normal = won.normal;
  if (drawing) {
    WorldDrawSink &out = WorldDraw::sink();
    out.queueCircle(clampToInt(std::floor(point.x + 0.5)), clampToInt(std::floor(point.y + 0.5)),
                    2, 1, 0, 0, 1);
    out.queueLine(point.x, point.y, point.x + 20 * normal.x, point.y + 20 * normal.y, 1, 1, 1, 1);
  }
}

void ElementEngine::pruneEmptyQuadNodes(QuadTree *node) { QuadTree::pruneEmptyFrom(node); }
