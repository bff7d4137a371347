#include "tools/contentgen/LevelPartLayout.h"

#include "tools/contentgen/Content.h"
#include "tools/contentgen/LevelArt.h"
#include "tools/contentgen/LevelMenus.h"
#include "tools/contentgen/LevelPartBuilder.h"
#include "tools/contentgen/LevelSet.h"
#include "tools/contentgen/LevelStartView.h"
#include "tools/contentgen/TrueSizes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace contentgen {

using levelfile::EntityRecord;
using levelfile::PathRecord;

const double kStartArea = 900;
const double kGrowthRate = 0.3;
const double kRungStep = 1.2;

namespace {

// A steady player glides to each meal at half the slowest top speed a goo
// has and takes half a second to swallow it.
const double kCruiseSpeed = 250.0;
const double kSwallowSeconds = 0.5;
// The steering bot's pace: level units a second on the way to a meal, and
// seconds lost at each (turning, slowing, pushing past others).
const double kBotSpeed = 420.0;
const double kBotMealSeconds = 0.15;
// Hunters keep this much further from the starts than other large things,
// and a part holds at most this many of one kind.
const double kHunterBerth = 400.0;
const int kMostOfAKind = 3;
// A rival by the meals of a start keeps at least this far from a goo there.
const double kRivalBerth = 320.0;
// A rival by the meals of a start creeps up on them from further out and
// comes within its sight of them only after this many seconds: a new
// player who waits while finding the keys still has meals left.
const double kRivalCreepSeconds = 40.0;
// Where rivals take the meals, nothing lies between a fresh goo's size and
// this many times it.
const double kRivalGap = 1.28;
// Rival levels whose goo never gets a stray meal at the start (the mice
// keep to the rice) and needs the rung above it to get away from them.
const char *const kNoRivalGap[] = {"japanpart1"};
bool keepsRivalGap(const std::string &id) {
  return std::find(std::begin(kNoRivalGap), std::end(kNoRivalGap), id) == std::end(kNoRivalGap);
}


struct Placed {
  double x, y, r;
  double area = 0; // none for a goo start
  bool bites = false; // a creature: it bites a smaller goo that bumps into it
};


// The room a goo about to eat a thing of that area needs round it: larger
// creatures bite a goo that bumps into them and a player keeps clear of
// them by about a goo's width, so a still meal lying up against one, which
// never comes out by itself, is no meal.
double mealBerth(double area) { return 2.5 * std::sqrt(area); }

// How much further than reach() a creature of that area may spread its
// limbs: a figure seen from above fills little of its outline.
double spread(double area) { return 1.8 * std::sqrt(area); }

// The gap between two still things, or a still thing and a wall, that a
// goo just smaller than the thing gets through.
double wayThrough(double area) { return 2.5 * std::sqrt(area); }

// A creature's width in the game: a figure fills about this share of its
// square box.
double bodyWidth(double area) { return std::sqrt(area / 0.6); }

// Eaters and shooters cost more than a bite: of a size the goo outgrows
// well before the trigger, far from the starts and from one another.
bool isFierce(const EraMenus::Hunter &h) { return h.eatsGoo || h.shoots; }

// A rival's size: its own where the part's sizes reach it, larger than a
// fresh goo.
double rivalAreaIn(const PartShape &shape, const EraMenus::Hunter &h) {
  const double trueArea = areaOfLength(trueSize(h.name), shape.metersPerPixel);
  return std::floor(
      std::min(std::max(trueArea, 1.6 * shape.startArea), shape.triggerArea * 1.35 * kRungStep));
}

// The rivals a part's sizes hold, and the shortest sight of those that go
// for their food (0: none does).
struct PartRivals {
  std::vector<EraMenus::Hunter> rivals;
  double sight = 0;
};
PartRivals partRivals(const EraMenus &menus, const LevelPlan &plan, const PartShape &shape,
                      const std::set<std::string> &ids) {
  PartRivals out;
  for (const EraMenus::Hunter &h : menus.rivals(plan.era, plan.id, ids))
    if (fitsTrueSize(h.name, rivalAreaIn(shape, h), shape.metersPerPixel)) {
      out.rivals.push_back(h);
      if (h.sight > 0)
        out.sight = out.sight > 0 ? std::min(out.sight, h.sight) : h.sight;
    }
  return out;
}

// The area a variant is placed at: its true size within the part's sizes,
// in its role. Nothing smaller than a fresh goo but the rivals' food,
// where there are rivals.
double variantAreaIn(const EraMenus &menus, const LevelPlan &plan, const PartShape &shape,
                     const PartRivals &rivals, const std::string &name) {
  const double trueArea = areaOfLength(trueSize(name), shape.metersPerPixel);
  if (!(trueArea > 0))
    return 0;
  const double lo = shape.startArea * (rivals.rivals.empty()                        ? 0.55
                                       : rivals.sight > 0 && keepsRivalGap(plan.id) ? kRivalGap
                                                                                    : 1.05);
  const double hi = shape.triggerArea * 1.35 * kRungStep;
  const EraMenus::Hunter *danger = menus.danger(name);
  double area = std::floor(std::min(std::max(trueArea, lo), hi));
  if (danger && isFierce(*danger))
    area = std::floor(std::min(std::max(trueArea, 1.6 * shape.startArea), 0.7 * shape.triggerArea));
  else if (danger)
    area = std::floor(std::max(area, 1.4 * shape.startArea));
  return fitsTrueSize(name, area, shape.metersPerPixel) ? area : 0;
}

} // namespace

double reach(double area) { return 0.65 * std::sqrt(area); }

double variantArea(const EraMenus &menus, const LevelPlan &plan, const PartShape &shape,
                   const std::set<std::string> &ids, const std::string &name) {
  return variantAreaIn(menus, plan, shape, partRivals(menus, plan, shape, ids), name);
}

class PartLayout::Writer {
public:
  // named collects the variants named for the level that its parts place.
  Writer(Content &content, const EraMenus &menus, const LevelPlan &plan, const PartShape &shape,
         const std::vector<std::string> *assigned, std::set<std::string> *named,
         const std::set<std::string> *ids)
      : menus_(menus), plan_(plan), shape_(shape), part_(content, shape.name),
        random_(nameHash(shape.name)), art_(eraArt(plan.era)), assigned_(assigned), named_(named),
        allIds_(ids) {}

  // Lays out the part; the seconds a steady player needs to reach its
  // trigger, or a negative number when the food runs out on the way.
  double build() {
    part_.setEdges(-shape_.halfW, -shape_.halfH, shape_.halfW, shape_.halfH);
    part_.setGrowthRate(kGrowthRate);
    layFloorWallsAndProps();
    LayerSpec &room = part_.layer(2);
    starts_ = {{-shape_.halfW / 3, shape_.halfH / 4, 0}, {shape_.halfW / 3, shape_.halfH / 4, 0}};
    for (const Placed &s : starts_)
      taken_.push_back({s.x, s.y, reach(shape_.startArea) + 60, 0});
    room.gooStarts.push_back({starts_[0].x, starts_[0].y, shape_.startArea, true, true, false});
    room.gooStarts.push_back({starts_[1].x, starts_[1].y, shape_.startArea, false, false, true});
    room.paths.push_back(ellipseLoop(shape_.name + "_loop", 0, -shape_.halfH * 0.1,
                                     shape_.halfW * 0.6, shape_.halfH * 0.55));
    // The rivals this part's sizes hold.
    partRivals_ = partRivals(menus_, plan_, shape_, *allIds_);
    placeGuard(room);
    placeLadder(room, room.paths.front());
    placeRivals(room);
    placeNamed(room);
    fillStartView(room);
    placeSecondStart(room);
    return secondsToTrigger(needed_);
  }

  // The seconds the steering bot takes to the trigger, by its own way of
  // choosing: the nearest meal, bigger mouthfuls counting as nearer.
  double botSeconds() const {
    std::vector<EntityRecord> food = needed_;
    food.insert(food.end(), hunted_.begin(), hunted_.end());
    food.insert(food.end(), extras_.begin(), extras_.end());
    double goo = shape_.startArea, seconds = 0;
    double x = starts_[0].x, y = starts_[0].y;
    while (goo < shape_.triggerArea) {
      auto best = food.end();
      double bestCost = 0, bestGap = 0;
      for (auto it = food.begin(); it != food.end(); ++it) {
        if (it->area >= goo)
          continue;
        const double gap = std::max(0.0, std::hypot(it->x - x, it->y - y) - reach(goo) - reach(it->area));
        const double cost = (gap + 1) / (0.3 + it->area / goo);
        if (best == food.end() || cost < bestCost) {
          best = it;
          bestCost = cost;
          bestGap = gap;
        }
      }
      if (best == food.end())
        return -1;
      seconds += bestGap / kBotSpeed + kBotMealSeconds;
      x = best->x;
      y = best->y;
      goo += best->area * kGrowthRate;
      food.erase(best);
    }
    return seconds;
  }

  // The display keys of the hunters placed.
  const std::vector<std::string> &hunterKeys() const { return hunterKeys_; }
  const std::vector<std::string> &eaterKeys() const { return eaterKeys_; }
  const std::vector<std::string> &firstMealKeys() const { return mealKeys_; }

  void write() { part_.write(); }

private:
  void layFloorWallsAndProps() {
    const double w = shape_.halfW, h = shape_.halfH;
    // A wide room takes larger tiles and wall pieces, so that it holds no
    // more of them than a small one.
    const double grain = std::max(1.0, std::floor(w / 1024));
    const double wall = art_.wallThickness, piece = art_.wallPiece * grain;
    // An odd number of tiles each way fills the room exactly, with a
    // tile's middle at the room's.
    auto oddCount = [](double length) { return 2 * int(std::max(0.0, std::round((length - 1) / 2))) + 1; };
    const int across = oddCount(2 * w / (art_.floorSize * grain)), down = oddCount(2 * h / (art_.floorSize * grain));
    const double tileW = 2 * w / across, tileH = 2 * h / down;
    LayerSpec &floor = part_.addLayer("floor", false);
    // Tiles overlap by a little, so that no seam opens between them where a
    // view puts their edges between two pixels.
    for (int j = 0; j < down; ++j)
      for (int i = 0; i < across; ++i)
        floor.decorations.push_back(part_.decoration(art_.floorCell, -w + tileW * (i + 0.5), -h + tileH * (j + 0.5),
                                                     tileW + 2, tileH + 2, 0, 0));
    // Scenery apart from the things that live, so that it lies under all of
    // them and reads even where no entity catalogue does.
    LayerSpec &room = part_.addLayer("scenery", true);
    const double inner = wall / 2;
    const int32_t wallPriority = 10;
    for (double x = -w + wall + piece / 2; x < w - wall; x += piece) {
      room.decorations.push_back(part_.decoration(art_.wallH, x, -h + inner, piece, wall, 0, wallPriority));
      room.decorations.push_back(part_.decoration(art_.wallH, x, h - inner, piece, wall, 0, wallPriority));
    }
    for (double y = -h + wall + piece / 2; y < h - wall; y += piece) {
      room.decorations.push_back(part_.decoration(art_.wallV, -w + inner, y, wall, piece, 0, wallPriority));
      room.decorations.push_back(part_.decoration(art_.wallV, w - inner, y, wall, piece, 0, wallPriority));
    }
    for (double x : {-w + inner, w - inner})
      for (double y : {-h + inner, h - inner})
        room.decorations.push_back(part_.decoration(art_.wallCorner, x, y, wall, wall, 0, wallPriority));
    // Props lie about under everything that moves.
    const int props = 14;
    for (int i = 0; i < props; ++i) {
      const EraArt::Prop &p = art_.props[size_t(random_.next(int(art_.props.size())))];
      const double x = random_.between(-w + wall + p.width, w - wall - p.width);
      const double y = random_.between(-h + wall + p.height, h - wall - p.height);
      room.decorations.push_back(
          part_.decoration(p.cell, x, y, p.width, p.height, random_.between(-25, 25), 20));
    }
    LayerSpec &life = part_.addLayer("room", true);
    life.walls.push_back(edgeWall(0, -h + inner, 2 * w, wall));
    life.walls.push_back(edgeWall(0, h - inner, 2 * w, wall));
    life.walls.push_back(edgeWall(-w + inner, 0, wall, 2 * h - 2 * wall));
    life.walls.push_back(edgeWall(w - inner, 0, wall, 2 * h - 2 * wall));
  }

  // A place for a thing of that kind and area: inside the walls, clear of
  // the goo starts and of what lies there already when it can be, still
  // meals a meal's berth away from larger creatures and still things a way
  // through apart; near (nx, ny) when a radius round it is given.
  // A thing larger than a fresh goo keeps a wider berth from the starts, so
  // that the goo is not met by it before its first meals.
  // An eater or shooter keeps a hunter's berth from the others.
  Placed findPlace(const std::string &kind, double area, double nx, double ny, double nearRadius,
                   double startBerth = 0, bool fierceOne = false) {
    const double r = reach(area);
    const bool bites = !menus_.isStill(kind);
    // A creature larger than a fresh goo bites one that bumps into it: it
    // starts no nearer than a danger may.
    if (bites && area > shape_.startArea)
      startBerth = std::max(startBerth, safeDangerDistance(shape_.startArea, area) - r);
    // A still thing larger than a fresh goo stands off the walls by a way
    // through, so that it never closes a pocket with them.
    const double passage = !bites && area > shape_.startArea ? wayThrough(area) : 0;
    const double margin = art_.wallThickness + r + 8 + std::min(passage, shape_.halfH / 3);
    // In the whole room a large creature may lie nearer the still meals
    // than its spread limbs reach: there is still room for a goo between.
    double limbs = 1;
    auto clearanceAt = [&](double x, double y) {
      double clearance = 1e18;
      for (const Placed &t : taken_) {
        const bool stillMealBy =
            t.area > area ? !bites && t.bites : t.area < area && bites && !t.bites;
        const bool bothStill = t.area > 0 && !bites && !t.bites;
        const double berth = t.area <= 0   ? 0
                             : stillMealBy ? mealBerth(std::min(t.area, area)) +
                                                 limbs * spread(std::max(t.area, area))
                             : bothStill ? wayThrough(std::min(t.area, area))
                                         : 0;
        clearance = std::min(clearance, std::hypot(x - t.x, y - t.y) - t.r - r - berth);
      }
      for (const Placed &s : starts_)
        clearance = std::min(clearance, std::hypot(x - s.x, y - s.y) - startBerth - r);
      if (fierceOne)
        for (const Placed &f : fierceAt_)
          clearance = std::min(clearance, std::hypot(x - f.x, y - f.y) - f.r - r - kHunterBerth);
      return clearance;
    };
    Placed best{0, 0, r, area, bites};
    double bestClearance = -1e18;
    // A place that overlaps what lies there is tried for longer.
    for (int attempt = 0; attempt < 40 || (attempt < 200 && bestClearance < 0); ++attempt) {
      double x, y;
      if (nearRadius > 0) {
        const double a = random_.between(0, 2 * M_PI), d = random_.between(nearRadius * 0.5, nearRadius);
        x = nx + d * std::cos(a);
        y = ny + d * std::sin(a);
      } else {
        x = random_.between(-shape_.halfW + margin, shape_.halfW - margin);
        y = random_.between(-shape_.halfH + margin, shape_.halfH - margin);
      }
      x = std::min(std::max(x, -shape_.halfW + margin), shape_.halfW - margin);
      y = std::min(std::max(y, -shape_.halfH + margin), shape_.halfH - margin);
      const double clearance = clearanceAt(x, y);
      if (clearance > bestClearance) {
        bestClearance = clearance;
        best = {x, y, r, area, bites};
      }
      if (clearance > 10)
        break;
    }
    // A variant met nowhere else tries the whole room.
    if (bestClearance < 0 && wholeRoom_ && nearRadius <= 0 && shape_.halfW > margin &&
        shape_.halfH > margin)
      for (limbs = 1; limbs >= 0 && bestClearance < 0; limbs -= 0.5)
        for (int i = 0; i <= 60; ++i)
          for (int j = 0; j <= 45; ++j) {
            const double x = -shape_.halfW + margin + (shape_.halfW - margin) * i / 30.0;
            const double y = -shape_.halfH + margin + (shape_.halfH - margin) * j / 22.5;
            const double clearance = clearanceAt(x, y);
            if (clearance > bestClearance) {
              bestClearance = clearance;
              best = {x, y, r, area, bites};
            }
          }
    taken_.push_back(best);
    lastClearance_ = bestClearance;
    return best;
  }

  EntityRecord entity(const std::string &definition, const Placed &at, double area) {
    placed_.insert(definition);
    EntityRecord e;
    e.definition = definition;
    e.x = int32_t(std::lround(at.x));
    e.y = int32_t(std::lround(at.y));
    e.tranlevs = 1;
    e.angle = hundredths(random_.between(0, 360));
    e.area = area;
    e.priority = 40;
    return e;
  }

  // A hunter a little larger than the goo in sight of the one-player
  // start: in deadly mode it eats a goo that does nothing, elsewhere it
  // bites. A goo that moves away outruns it and soon outgrows it.
  // A part where no such hunter is of that size goes without.
  void placeGuard(LayerSpec &room) {
    const double area = std::floor(shape_.startArea * 1.5);
    const std::vector<EraMenus::Hunter> guards = fittingHunters(menus_.guards(plan_.era), area);
    if (guards.empty())
      return;
    const EraMenus::Hunter &guard = guards[nameHash(plan_.id) % guards.size()];
    const std::vector<ViewSpot> spots =
        dangerSpots(startView(starts_[0].x, starts_[0].y),
                    safeDangerDistance(shape_.startArea, area), random_.between(0, 2 * M_PI));
    if (spots.empty())
      return;
    Placed at{spots.front().x, spots.front().y, reach(area), area, true};
    taken_.push_back(at);
    room.entities.push_back(entity(guard.name, at, area));
    hunted_.push_back(room.entities.back());
    addKey(hunterKeys_, guard.displayKey);
  }

  // Rungs of sizes from just below the goo's start up past the trigger,
  // several things to a rung, each of a kind whose true size fits the
  // rung's at the part's scale; the small ones lie near the starts, so the
  // first meals come quickly in one- and two-player games alike. Where
  // nothing that stands its ground fits a rung, runners of its size are
  // its meals; where nothing fits at all, the rung stays empty (and a part
  // that cannot be won over the gap asks less growth).
  void placeLadder(LayerSpec &room, const PathRecord &path) {
    const std::vector<std::string> &all = menus_.all(plan_.era);
    const std::vector<std::string> &moving = menus_.moving(plan_.era);
    const std::vector<std::string> &fleeing = menus_.fleeing(plan_.era);
    std::vector<EraMenus::Hunter> hunters = menus_.hunters(plan_.era, plan_.id, *allIds_);
    // Rivals that go for their food come by it instead (placeRivals).
    hunters.erase(std::remove_if(hunters.begin(), hunters.end(),
                                 [this](const EraMenus::Hunter &h) {
                                   return std::any_of(partRivals_.rivals.begin(), partRivals_.rivals.end(),
                                                      [&h](const EraMenus::Hunter &r) {
                                                        return r.sight > 0 && r.name == h.name;
                                                      });
                                 }),
                  hunters.end());
    // Where hunters eat the meals, everything smaller than a fresh goo is
    // their food: a goo that waits is left with nothing to eat.
    const std::vector<std::string> rivalFood = menus_.foodOf(partRivals_.rivals, plan_.era);
    std::map<std::string, int> &huntersOfKind = huntersOfKind_, runnersOfKind;
    const uint32_t seed = nameHash(plan_.id);
    std::vector<double> rungs;
    for (double a = shape_.startArea * 0.55; a < shape_.triggerArea * 1.35 * kRungStep; a *= kRungStep)
      rungs.push_back(a);
    const size_t followersFrom = rungs.size() / 3, followersTo = followersFrom + 3;
    for (size_t k = 0; k < rungs.size(); ++k) {
      const double area = std::floor(rungs[k]);
      // Where rivals take the meals, a waiting goo that swallows one that
      // strays into it must not reach the next rung by that alone.
      if (partRivals_.sight > 0 && keepsRivalGap(plan_.id) && area >= shape_.startArea &&
          area < kRivalGap * shape_.startArea)
        continue;
      const bool small = area < shape_.startArea * 1.6;
      int count = small ? 4 : 3;
      std::vector<std::string> meals = fitting(all, area);
      if (meals.empty())
        meals = fitting(fleeing, area);
      if (!partRivals_.rivals.empty() && area < shape_.startArea && !fitting(rivalFood, area).empty()) {
        meals = fitting(rivalFood, area);
        // Shared with the rivals: enough that a goo that hurries still
        // gets its fill.
        if (partRivals_.sight > 0)
          count = 8;
      }
      for (int j = 0; j < count && !meals.empty(); ++j) {
        const std::string &name = choose(meals, seed + uint32_t(j + k));
        const Placed &start = starts_[size_t(j) % starts_.size()];
        // The rivals' food by a start lies within their sight of one another,
        // so that they eat their way through it; what a goo that has eaten
        // there needs next lies about the room, out of their way.
        double around = (160 + 90 * double(k)) * shape_.spacing;
        bool byStart = small;
        if (partRivals_.sight > 0 && std::find(rivalFood.begin(), rivalFood.end(), name) != rivalFood.end()) {
          around = std::min(around, 0.6 * partRivals_.sight);
          byStart = byStart && area < shape_.startArea;
        }
        const Placed at = byStart ? findPlace(name, area, start.x, start.y, around)
                                  : findPlace(name, area, 0, 0, 0, largeBerth(area));
        if (lastClearance_ < 0 && !menus_.isStill(name)) {
          // A runner standing in for a meal where it finds no room would
          // crowd the still meals about it.
          taken_.pop_back();
          continue;
        }
        room.entities.push_back(entity(name, at, area));
        needed_.push_back(room.entities.back());
        if (area < shape_.startArea)
          addKey(mealKeys_, menus_.displayKey(name));
      }
      const EraMenus::Hunter *hunter = nullptr;
      const std::vector<EraMenus::Hunter> sized = fittingHunters(hunters, area);
      if (!sized.empty() && area > 1.3 * shape_.startArea && k % 2 == 0) {
        // No kind hunts on more than a few rungs: a part full of one kind
        // harries the goo more than it can eat its way past.
        const size_t first = seed % sized.size();
        for (size_t i = 0; i < sized.size() && !hunter; ++i) {
          const EraMenus::Hunter &h = sized[(first + i) % sized.size()];
          if (huntersOfKind[h.name] < kMostOfAKind && (!isFierce(h) || fierceFits(area)))
            hunter = &h;
        }
      }
      if (hunter)
        placeDanger(room, *hunter, area);
      const std::vector<std::string> runners = fitting(fleeing, area);
      if (!runners.empty() && k % 2 == 1 && (partRivals_.rivals.empty() || area >= shape_.startArea)) {
        // A runner of this size to chase for fun, where it finds room
        // enough: it is no meal the goo counts on, and one crowding a meal
        // bites the goo that comes for it.
        // The closest fit of the kinds the part shows fewest of, so that
        // its runners are of every kind their sizes allow.
        const std::string *runner = &runners.front();
        for (const std::string &r : runners)
          if (runnersOfKind[r] < runnersOfKind[*runner])
            runner = &r;
        const std::string name = *runner;
        const Placed at = findPlace(name, area, 0, 0, 0);
        if (lastClearance_ >= 0) {
          ++runnersOfKind[name];
          room.entities.push_back(entity(name, at, area));
          extras_.push_back(room.entities.back());
        } else
          taken_.pop_back();
      }
      const std::vector<std::string> riders = fitting(moving, area);
      if (k >= followersFrom && k < followersTo && !riders.empty()) {
        // One thing of this size rides the loop.
        const std::string &name = choose(riders, seed + uint32_t(k));
        const size_t corner = k % (path.points.size() - 1);
        Placed at{path.points[corner].x, path.points[corner].y, reach(area), area, true};
        EntityRecord e = entity(name, at, area);
        e.hasPathFollow = true;
        e.pathFollow.priority = 0.4;
        e.pathFollow.firstPriority = 0.55;
        e.pathFollow.maxSpeed = 1.5;
        e.pathFollow.accel = 6;
        e.pathFollow.pathName = path.name;
        e.pathFollow.loop = true;
        e.pathFollow.type = 1;
        e.pathFollow.aimAhead = 1.5;
        room.entities.push_back(e);
        needed_.push_back(e);
      }
    }
  }

  // On the ladder eaters and shooters come one a part.
  bool fierceFits(double area) const {
    return fierce_ == 0 && area >= 1.6 * shape_.startArea && area <= 0.7 * shape_.triggerArea;
  }

  // A danger of this size, well away from the starts: it goes for a goo
  // that comes near while it is the larger, and is a meal later.
  bool placeDanger(LayerSpec &room, const EraMenus::Hunter &hunter, double area,
                   double berthShare = 1) {
    const double berth = berthShare * (largeBerth(area) + kHunterBerth * (isFierce(hunter) ? 2 : 1));
    const Placed at = findPlace(hunter.name, area, 0, 0, 0, berth, isFierce(hunter));
    if (lastClearance_ < 0) {
      taken_.pop_back();
      return false;
    }
    addDanger(room, hunter, at, area);
    return true;
  }
  void addDanger(LayerSpec &room, const EraMenus::Hunter &hunter, const Placed &at, double area) {
    ++huntersOfKind_[hunter.name];
    fierce_ += isFierce(hunter);
    if (isFierce(hunter))
      fierceAt_.push_back(at);
    room.entities.push_back(entity(hunter.name, at, area));
    hunted_.push_back(room.entities.back());
    if (hunter.hunts || hunter.eatsGoo)
      addKey(hunter.eatsGoo ? eaterKeys_ : hunterKeys_, hunter.displayKey);
    placed_.insert(hunter.name);
  }

  double rivalArea(const EraMenus::Hunter &h) const { return rivalAreaIn(shape_, h); }

  // A level made for hunters that eat its meals holds a few of each.
  void placeRivals(LayerSpec &room) {
    for (const EraMenus::Hunter &h : partRivals_.rivals) {
      const double area = rivalArea(h);
      for (int tries = 0; huntersOfKind_[h.name] < kMostOfAKind && tries < kMostOfAKind; ++tries)
        if (!placeRivalByItsFood(room, h, area))
          placeDanger(room, h, area);
    }
  }

  // A rival that goes for its food waits outside the meals by a start,
  // the starts in turn, just near enough to see the outermost of them:
  // a goo that lingers loses them one by one, one that hurries eats first.
  // Where the room allows it creeps there from further out (creepFrom).
  // False where it does not go for its food or finds no room.
  bool placeRivalByItsFood(LayerSpec &room, const EraMenus::Hunter &h, double area) {
    if (!(h.sight > 0))
      return false;
    const std::vector<std::string> food = menus_.foodOf({h}, plan_.era);
    const double r = reach(area);
    const double margin = art_.wallThickness + r + 8;
    for (size_t turn = 0; turn < starts_.size(); ++turn) {
      const Placed &start = starts_[rivalsByFood_++ % starts_.size()];
      // Its food by that start, the outermost first.
      std::vector<std::pair<double, size_t>> meals;
      for (size_t i = 0; i < needed_.size(); ++i) {
        const EntityRecord &e = needed_[i];
        // Of what lies still it overlooks the much smaller.
        if (e.area >= shape_.startArea || anchors_.count(i) ||
            std::find(food.begin(), food.end(), e.definition) == food.end() ||
            (menus_.isStill(e.definition) && e.area * h.sizeRatio < area))
          continue;
        const double d = std::hypot(e.x - start.x, e.y - start.y);
        bool nearer = d > 0;
        for (const Placed &other : starts_)
          nearer = nearer && d <= std::hypot(e.x - other.x, e.y - other.y);
        if (nearer)
          meals.emplace_back(-d, i);
      }
      std::sort(meals.begin(), meals.end());
      for (const auto &meal : meals) {
        const EntityRecord &outer = needed_[meal.second];
        const double outerDistance = -meal.first;
        const double ux = (outer.x - start.x) / outerDistance, uy = (outer.y - start.y) / outerDistance;
        // Half its sight beyond the meal.
        const double out = outerDistance + reach(outer.area) + r + 0.5 * h.sight;
        for (int attempt = 0; attempt < 12; ++attempt) {
          const double a = random_.between(0, 2 * M_PI), d = random_.between(0, 0.15 * h.sight);
          double x = start.x + ux * out + d * std::cos(a), y = start.y + uy * out + d * std::sin(a);
          x = std::min(std::max(x, -shape_.halfW + margin), shape_.halfW - margin);
          y = std::min(std::max(y, -shape_.halfH + margin), shape_.halfH - margin);
          // Out of the goo's first moments, on nothing, and its food in sight.
          bool clear = std::hypot(x - outer.x, y - outer.y) - r - reach(outer.area) < 0.75 * h.sight;
          for (const Placed &st : starts_)
            clear = clear && std::hypot(x - st.x, y - st.y) - r - reach(shape_.startArea) >= kRivalBerth;
          // Clear of what lies there by a little more than touching: the
          // game measures a figure by its picture's half diagonal.
          for (const Placed &t : taken_)
            clear = clear && std::hypot(x - t.x, y - t.y) >= 1.3 * (t.r + r);
          if (!clear)
            continue;
          anchors_.insert(meal.second);
          taken_.push_back({x, y, r, area, true});
          const Placed waits = taken_.back();
          Creep creep;
          const bool creeps = creepFrom(h, waits, ux, uy, meals, creep);
          addDanger(room, h, creeps ? creep.from : waits, area);
          if (creeps)
            creepAlong(room, room.entities.back(), creep, waits);
          return true;
        }
      }
    }
    return false;
  }

  // Where a rival that waits at its spot by a start's meals starts instead,
  // further out along (ux, uy) or a little aside, out of its sight of them
  // all and clear of what lies there; false where the room has no such
  // place (it waits at its spot from the start).
  struct Creep {
    Placed from;
    double speed = 0; // widths a second
  };
  bool creepFrom(const EraMenus::Hunter &h, const Placed &waits, double ux, double uy,
                 const std::vector<std::pair<double, size_t>> &meals, Creep &creep) {
    const double margin = art_.wallThickness + waits.r + 8;
    for (double turn : {0.0, 0.5, -0.5, 1.0, -1.0})
      for (double out : {1.6, 1.3}) {
        const double c = std::cos(turn), s = std::sin(turn);
        double x = waits.x + out * h.sight * (ux * c - uy * s), y = waits.y + out * h.sight * (ux * s + uy * c);
        x = std::min(std::max(x, -shape_.halfW + margin), shape_.halfW - margin);
        y = std::min(std::max(y, -shape_.halfH + margin), shape_.halfH - margin);
        double gap = 1e18;
        for (const auto &meal : meals) {
          const EntityRecord &e = needed_[meal.second];
          gap = std::min(gap, std::hypot(x - e.x, y - e.y) - outlineReach(waits.area) - outlineReach(e.area));
        }
        bool clear = gap >= 1.15 * h.sight;
        for (const Placed &st : starts_)
          clear = clear && std::hypot(x - st.x, y - st.y) - waits.r - reach(shape_.startArea) >= kRivalBerth;
        // Its own spot, last taken, is no obstacle.
        for (const Placed &t : taken_)
          clear = clear && (&t == &taken_.back() || std::hypot(x - t.x, y - t.y) >= 1.3 * (t.r + waits.r));
        if (!clear)
          continue;
        // Slow enough to come within sight of the nearest meal no sooner.
        const double speed = (gap - h.sight) / kRivalCreepSeconds;
        taken_.push_back({x, y, waits.r, waits.area, true});
        creep.from = taken_.back();
        creep.speed = speed / bodyWidth(waits.area);
        return true;
      }
    return false;
  }

  // The rival creeps along a straight path of its own to where it waits; at
  // the path's end, or as soon as its food is in sight, it goes for it.
  void creepAlong(LayerSpec &room, EntityRecord &rival, const Creep &creep, const Placed &to) {
    const Placed &from = creep.from;
    PathRecord path;
    path.name = shape_.name + "_creep" + std::to_string(++creeps_);
    path.x = (from.x + to.x) / 2;
    path.y = (from.y + to.y) / 2;
    path.width = std::max(1.0, std::fabs(to.x - from.x));
    path.height = std::max(1.0, std::fabs(to.y - from.y));
    path.points = {levelfile::BezierPointRecord{from.x, from.y, 0, 0, 0, 0},
                   levelfile::BezierPointRecord{to.x, to.y, 0, 0, 0, 0}};
    room.paths.push_back(path);
    rival.hasPathFollow = true;
    rival.pathFollow.priority = 0.4;
    rival.pathFollow.firstPriority = 0.55;
    rival.pathFollow.maxSpeed = creep.speed;
    rival.pathFollow.accel = 6;
    rival.pathFollow.pathName = path.name;
    rival.pathFollow.loop = false;
    rival.pathFollow.type = 0;
  }

  // The variants met in this level that the ladder left out, each once in
  // the level, in the first part whose sizes hold it, in the role its
  // rules give it.
  void placeNamed(LayerSpec &room) {
    if (!named_)
      return;
    for (const std::string &name : *assigned_) {
      if (named_->count(name))
        continue;
      if (placed_.count(name)) {
        named_->insert(name);
        continue;
      }
      const double area = variantAreaIn(menus_, plan_, shape_, partRivals_, name);
      if (!(area > 0))
        continue;
      // Where the room is full, with a narrower berth from the starts:
      // a creature never comes nearer than a danger may.
      for (double berthShare : {1.0, 0.7, 0.4}) {
        wholeRoom_ = berthShare < 1;
        if (const EraMenus::Hunter *danger = menus_.danger(name)) {
          if (placeDanger(room, *danger, area, berthShare))
            named_->insert(name);
        } else {
          const Placed at = findPlace(name, area, 0, 0, 0, berthShare * largeBerth(area));
          if (lastClearance_ < 0) {
            taken_.pop_back();
          } else {
            room.entities.push_back(entity(name, at, area));
            extras_.push_back(room.entities.back());
            named_->insert(name);
          }
        }
        if (named_->count(name))
          break;
      }
      wholeRoom_ = false;
    }
  }

  // The view as the part starts shows a few meals a fresh goo may eat and
  // at least one danger, at a distance a player who watches out keeps.
  // Meals lie still where the era has such things of their size, else
  // they stand their ground, else they run.
  void fillStartView(LayerSpec &room) {
    const Placed &start = starts_[0];
    // The danger first, so that the meals keep their berth from it.
    const StartViewBox wide = startViewForDangers(start.x, start.y);
    bool dangerSeen = false;
    for (const EntityRecord &e : hunted_)
      dangerSeen = dangerSeen || (e.area > shape_.startArea && menus_.danger(e.definition) &&
                                  wide.holds(e.x, e.y));
    if (!dangerSeen)
      placeDangerInView(room, wide);
    const StartViewBox view = startView(start.x, start.y);
    int meals = 0;
    for (const std::vector<EntityRecord> *list : {&needed_, &extras_})
      for (const EntityRecord &e : *list)
        meals += e.area < shape_.startArea && !e.hasPathFollow && view.holds(e.x, e.y);
    const std::vector<std::string> rivalFood = menus_.foodOf(partRivals_.rivals, plan_.era);
    const uint32_t seed = nameHash(plan_.id);
    for (int i = 0; meals < kMealsInStartView && i < 4 * kMealsInStartView; ++i) {
      // The small rungs' kinds, those the rivals eat where there are rivals.
      const double area = std::floor(shape_.startArea * 0.55 * std::pow(kRungStep, i % 4));
      std::vector<std::string> kinds =
          partRivals_.rivals.empty() ? std::vector<std::string>() : fitting(rivalFood, area);
      if (kinds.empty())
        kinds = fitting(menus_.all(plan_.era), area);
      if (kinds.empty())
        kinds = fitting(menus_.fleeing(plan_.era), area);
      std::vector<std::string> still;
      for (const std::string &k : kinds)
        if (menus_.isStill(k))
          still.push_back(k);
      if (!still.empty())
        kinds = still;
      if (kinds.empty())
        continue;
      const std::string &name = choose(kinds, seed + uint32_t(i));
      const Placed at = findPlace(name, area, start.x, start.y, 0.9 * view.halfH);
      if (lastClearance_ < 0 || !view.holds(at.x, at.y)) {
        taken_.pop_back();
        continue;
      }
      room.entities.push_back(entity(name, at, area));
      extras_.push_back(room.entities.back());
      addKey(mealKeys_, menus_.displayKey(name));
      ++meals;
    }
  }

  // Two players who share one view are seen whole from the start only when
  // their goos start close enough; the view pushes them in otherwise, away
  // from what waits by the starts. So the second player starts by the
  // danger in sight of the first, as far from it as the first: it comes for
  // one of them as it comes for a lone goo. Failing that, somewhere free in
  // the same view. Everything else keeps to the layout of the two starts.
  void placeSecondStart(LayerSpec &room) {
    const Placed &first = starts_[0];
    const StartViewBox wide = startViewForDangers(first.x, first.y);
    // Those that go for a goo before those that only bite, the nearest first.
    std::vector<std::pair<std::pair<bool, double>, const EntityRecord *>> dangers;
    for (const EntityRecord &e : hunted_)
      if (const EraMenus::Hunter *h = menus_.danger(e.definition))
        if (e.area > shape_.startArea && wide.holds(e.x, e.y))
          dangers.push_back({{!h->hunts, std::hypot(e.x - first.x, e.y - first.y)}, &e});
    std::stable_sort(dangers.begin(), dangers.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    // Beyond the danger first, then turning back round it.
    const double turns[] = {0, M_PI / 12, M_PI / 6, M_PI / 4, M_PI / 3,
                            5 * M_PI / 12, M_PI / 2, 7 * M_PI / 12, 2 * M_PI / 3};
    for (const auto &danger : dangers) {
      const EntityRecord &d = *danger.second;
      const double gap = safeDangerDistance(shape_.startArea, d.area);
      const double away = std::atan2(d.y - first.y, d.x - first.x);
      for (double turn : turns)
        for (double a : {away + turn, away - turn})
          if (secondStartFits(room, d.x + gap * std::cos(a), d.y + gap * std::sin(a)))
            return;
    }
    const double toSecond = std::atan2(starts_[1].y - first.y, starts_[1].x - first.x);
    for (double distance : {250.0, 350.0, 450.0, 550.0, 2 * first.r})
      for (double turn : turns)
        for (double a : {toSecond + turn, toSecond - turn})
          if (secondStartFits(room, first.x + distance * std::cos(a), first.y + distance * std::sin(a)))
            return;
  }

  // Puts the second player's start there when it is free: inside the
  // walls, in one view with the first start, clear of everything and a
  // danger's distance from creatures larger than a fresh goo.
  bool secondStartFits(LayerSpec &room, double x, double y) {
    const Placed &first = starts_[0];
    const double r = reach(shape_.startArea);
    const double inside = art_.wallThickness + r + 8;
    if (std::fabs(x) > shape_.halfW - inside || std::fabs(y) > shape_.halfH - inside ||
        std::hypot(x - first.x, y - first.y) < 2 * first.r ||
        !inOneSharedView(x - first.x, y - first.y, shape_.startArea))
      return false;
    for (const EntityRecord &e : room.entities) {
      const bool danger = e.area > shape_.startArea && !menus_.isStill(e.definition);
      // Less a little for positions written as whole units.
      const double apart =
          danger ? safeDangerDistance(shape_.startArea, e.area) - 2 : reach(e.area) + first.r;
      if (std::hypot(x - e.x, y - e.y) < apart)
        return false;
    }
    room.gooStarts[1].x = x;
    room.gooStarts[1].y = y;
    return true;
  }

  // One danger a little larger than a fresh goo in the start view, at a
  // safe distance: a hunter that only bites where the era has one of the
  // size, else one of the rivals, which bite a smaller goo that bumps into
  // them, else an eater or shooter, which its deadly-warning marker shows.
  void placeDangerInView(LayerSpec &room, const StartViewBox &view) {
    std::vector<std::pair<EraMenus::Hunter, double>> choices;
    const std::vector<EraMenus::Hunter> hunters = menus_.hunters(plan_.era, plan_.id, *allIds_);
    for (int pass = 0; pass < 3; ++pass)
      for (double share : {1.5, 1.8, 2.2, 2.7, 3.3, 4.0, 5.0, 6.5, 8.0, 10.0, 12.0, 16.0, 20.0}) {
        const double area = std::floor(shape_.startArea * share);
        for (const EraMenus::Hunter &h : pass == 0 ? menus_.guards(plan_.era) : hunters)
          if ((h.hunts || pass == 2) && (pass == 2) == isFierce(h) &&
              fitsTrueSize(h.name, area, shape_.metersPerPixel))
            choices.emplace_back(h, area);
        if (pass == 1)
          for (const EraMenus::Hunter &h : partRivals_.rivals)
            if (fitsTrueSize(h.name, area, shape_.metersPerPixel))
              choices.emplace_back(h, area);
      }
    const double angle = random_.between(0, 2 * M_PI);
    for (const auto &choice : choices) {
      const double area = choice.second, r = reach(area);
      for (const ViewSpot &spot :
           dangerSpots(view, safeDangerDistance(shape_.startArea, area), angle)) {
        bool clear = std::fabs(spot.x) < shape_.halfW - art_.wallThickness - r &&
                     std::fabs(spot.y) < shape_.halfH - art_.wallThickness - r;
        // Clear of what lies there, and of still meals by room for a goo
        // between them and its spread limbs.
        for (const Placed &t : taken_) {
          // Where rivals eat the meals, one of them among its food is the
          // point: it keeps clear of them, without room for a goo between.
          const bool stillMeal = t.area > 0 && t.area < area && !t.bites;
          const double apart = !stillMeal ? t.r + r + 8
                               : partRivals_.rivals.empty() ? 1.5 * (t.r + r) + mealBerth(t.area)
                                                 : 1.5 * (t.r + r);
          clear = clear && std::hypot(spot.x - t.x, spot.y - t.y) > apart;
        }
        if (!clear)
          continue;
        const Placed at{spot.x, spot.y, r, area, true};
        taken_.push_back(at);
        room.entities.push_back(entity(choice.first.name, at, area));
        hunted_.push_back(room.entities.back());
        addKey(isFierce(choice.first) ? eaterKeys_ : hunterKeys_, choice.first.displayKey);
        return;
      }
    }
  }

  static void addKey(std::vector<std::string> &keys, const std::string &key) {
    if (!key.empty() && std::find(keys.begin(), keys.end(), key) == keys.end())
      keys.push_back(key);
  }

  double largeBerth(double area) const { return area > shape_.startArea ? reach(shape_.startArea) + 2 * reach(area) + 150 : 0; }

  // The kinds of the menu whose true size fits a thing of that area at the
  // part's scale, the closest fit first.
  std::vector<std::string> fitting(const std::vector<std::string> &menu, double area) const {
    std::vector<std::pair<double, std::string>> fits;
    for (const std::string &name : menu) {
      const double mismatch = sizeMismatch(name, area, shape_.metersPerPixel);
      if (mismatch <= kSizeTolerance)
        fits.emplace_back(mismatch, name);
    }
    std::stable_sort(fits.begin(), fits.end(),
                     [](const std::pair<double, std::string> &a, const std::pair<double, std::string> &b) {
                       return a.first < b.first;
                     });
    std::vector<std::string> out;
    for (const auto &fit : fits)
      if (std::find(out.begin(), out.end(), fit.second) == out.end())
        out.push_back(fit.second);
    return out;
  }
  std::vector<EraMenus::Hunter> fittingHunters(const std::vector<EraMenus::Hunter> &menu, double area) const {
    std::vector<EraMenus::Hunter> out;
    for (const EraMenus::Hunter &h : menu)
      if (fitsTrueSize(h.name, area, shape_.metersPerPixel))
        out.push_back(h);
    return out;
  }
  // One of the closest few fits, so neighbouring levels of an era differ.
  static const std::string &choose(const std::vector<std::string> &fits, uint32_t seed) {
    return fits[seed % std::min<size_t>(3, fits.size())];
  }

  // The steady player, always eating the largest thing smaller than itself.
  double secondsToTrigger(std::vector<EntityRecord> food) const {
    double goo = shape_.startArea, seconds = 0;
    double x = starts_[0].x, y = starts_[0].y;
    while (goo < shape_.triggerArea) {
      // The largest, and of the largest the nearest.
      auto best = food.end();
      double bestDistance = 0;
      for (auto it = food.begin(); it != food.end(); ++it) {
        const double d = std::hypot(it->x - x, it->y - y);
        if (it->area < goo && (best == food.end() || it->area > best->area ||
                               (it->area == best->area && d < bestDistance))) {
          best = it;
          bestDistance = d;
        }
      }
      if (best == food.end())
        return -1;
      seconds += bestDistance / kCruiseSpeed + kSwallowSeconds;
      x = best->x;
      y = best->y;
      goo += best->area * kGrowthRate;
      food.erase(best);
    }
    return seconds;
  }

  const EraMenus &menus_;
  const LevelPlan &plan_;
  const PartShape &shape_;
  PartBuilder part_;
  Speckles random_;
  const EraArt &art_;
  std::vector<Placed> starts_, taken_;
  double lastClearance_ = 0; // of the last place found
  bool wholeRoom_ = false;   // findPlace searches the whole room where it finds no place
  std::vector<EntityRecord> needed_; // the food the trigger counts on
  std::vector<EntityRecord> hunted_; // hunters, food once outgrown
  std::vector<EntityRecord> extras_; // runners, food when caught
  std::vector<std::string> hunterKeys_, eaterKeys_, mealKeys_;
  std::map<std::string, int> huntersOfKind_;
  int fierce_ = 0;                   // eaters and shooters placed
  std::vector<Placed> fierceAt_;     // where they are
  std::set<size_t> anchors_;             // meals a rival waits by, by index in needed_
  size_t rivalsByFood_ = 0;
  int creeps_ = 0;                       // rivals that creep up on the meals
  std::set<std::string> placed_;     // kinds placed in the part
  PartRivals partRivals_; // hunters that eat the meals, in a level made for them
  const std::vector<std::string> *assigned_; // the variants met in the level
  std::set<std::string> *named_;             // of those, the ones placed so far
  const std::set<std::string> *allIds_;
};

PartLayout::PartLayout(Content &content, const EraMenus &menus, const LevelPlan &plan,
                       const PartShape &shape, const std::vector<std::string> &assigned,
                       std::set<std::string> &placed, const std::set<std::string> &ids)
    : writer_(new Writer(content, menus, plan, shape, &assigned, &placed, &ids)) {}
PartLayout::~PartLayout() = default;
double PartLayout::build() { return writer_->build(); }
double PartLayout::botSeconds() const { return writer_->botSeconds(); }
const std::vector<std::string> &PartLayout::hunterKeys() const { return writer_->hunterKeys(); }
const std::vector<std::string> &PartLayout::eaterKeys() const { return writer_->eaterKeys(); }
const std::vector<std::string> &PartLayout::firstMealKeys() const { return writer_->firstMealKeys(); }
void PartLayout::write() { writer_->write(); }

} // namespace contentgen
