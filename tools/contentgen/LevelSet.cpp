#include "tools/contentgen/LevelSet.h"

#include "gui/data/XmlDocument.h"
#include "tools/contentgen/CatalogueNames.h"
#include "tools/contentgen/Content.h"
#include "tools/contentgen/LevelArt.h"
#include "tools/contentgen/LevelPartBuilder.h"
#include "tools/contentgen/TrueSizes.h"
#include "world/levels/LevelDefinitions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <regex>
#include <set>

namespace contentgen {

using levelfile::EntityRecord;
using levelfile::PathRecord;

const char *const kFirstComicLevel = "lab2";
const char *const kLastComicLevel = "futurefull";
const char *const kComicStartFunction = "comic_intro";
const char *const kComicEndFunction = "comic_ending";

namespace {

// The levels played in mode 0 under another file (the multi-level reader's
// casual stand-ins).
const std::pair<const char *, const char *> kCasualFiles[] = {
    {"romelionfish1", "romelionfishcas1"}, {"romerat1", "romeratcas1"},
    {"romeglad1", "romegladcas1"},         {"japanmouse1", "japanmousecas1"},
    {"egyptcow1", "egyptcowcas1"}};

// Levels that show a tip before play starts (the first level opens with
// the story's comic instead).
const char *const kTipLevels[] = {
    "lab3",         "lab1",           "dinopart1",   "dinowater1",
    "dinoegg1",    "dinotrex1",    "egyptpart1",     "egyptsnake1", "egypttwopath1",
    "romepart1",   "romebal1",     "japanpart1",     "japanninja1", "futurepart1",
    "futuretank1", "futureshuttlelaser1", "labcalliper1", "labcatcompete1", "ant_explode1",
    "dinotwoflush1", "egyptpush1", "romemosaik1",    "japanmonster1", "futurevacuum1"};

const double kStartArea = 900;
const double kGrowthRate = 0.3;
const double kRungStep = 1.2;         // area ratio between neighbouring rungs
// A steady player glides to each meal at half the slowest top speed a goo
// has and takes half a second to swallow it: a slow player, who still wins
// a level inside this share of its bronze time.
const double kCruiseSpeed = 250.0;
const double kSwallowSeconds = 0.5;
const double kShareOfBronze = 1.6;
// Growth is asked in meals of about a fifth of the goo: at least and at
// most this many in a part.
const int kFewestMeals = 6;
const int kMostMeals = 24;
// The steering bot's pace: level units a second on the way to a meal, and
// seconds lost at each (turning, slowing, pushing past others).
const double kBotSpeed = 420.0;
const double kBotMealSeconds = 0.15;
// The share of the gold time the estimate of the bot's win aims at: the bot
// itself tends to be a little quicker and lands at about a third of it, so
// a person, who plays slower, can still reach gold.
const double kBotShareOfGold = 0.40;
// Levels where the bot was measured off its estimate, with the share of the
// usual aim they get: slower (their hunters harry it more than most), or
// quicker (the last future level, whose microbes lie thick on few rungs,
// a small dinosaur level, and the galaxies, whose ellipticals and groups
// fill every rung).
const std::pair<const char *, double> kSlowerLevels[] = {
    {"futureshuttlelaser1", 0.7}, {"romerat1", 0.85}, {"futurefull", 1.4}, {"worm1", 1.35}, {"futuregoo1", 1.4}};
double botPaceOf(const std::string &id) {
  for (const auto &level : kSlowerLevels)
    if (id == level.first)
      return level.second;
  return 1.0;
}
// The widest a room is made, against the room its ladder needs.
const double kMostSpacing = 24.0;
// Hunters keep this much further from the starts than other large things,
// and a part holds at most this many of one kind.
const double kHunterBerth = 400.0;
const int kMostOfAKind = 3;

uint32_t nameHash(const std::string &text) {
  uint32_t h = 2166136261u;
  for (unsigned char c : text)
    h = (h ^ c) * 16777619u;
  return h;
}

bool startsWith(const std::string &text, const char *prefix) {
  return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// --- what to eat ------------------------------------------------------------------

// The things of each era that lie still, smallest first. Where an era's
// creatures are few, or run or crowd the room, these make the rungs a
// player can count on.
struct EraThings {
  Era era;
  std::vector<const char *> names;
};
const EraThings kStillThings[] = {
    {Era::Lab, {"candy_red", "chalk", "eyedropper", "testtube1", "petridish", "calliper", "battery", "flask",
                "bunsen", "hotplate", "microscope", "oscilloscope", "timemachine"}},
    {Era::Dino, {"pebble1", "mushroom1", "mushroom3", "egg1", "twig", "fern1", "stick", "magnolia", "lily1", "rock1",
                 "bone1", "rock2", "bone2", "bone3", "bone4", "bone5", "boulder1", "boulder2"}},
    {Era::Egypt, {"ring", "earings", "bracelet", "necklace", "natron", "uraeus", "seti", "oillamp", "canopicjar1",
                  "canopicjar2", "deathmask", "crook", "flail", "staff", "spear", "linen", "mummy", "table", "coffin",
                  "stoneblock1", "sarcophagus", "statue1", "statue2", "palmtree", "sphinx", "pyramid"}},
    {Era::Rome, {"raisin", "green_grape", "purple_grape", "green_olive", "purple_olive", "oyster", "romanfish", "bread",
                 "goblet", "amphorae", "romanstatue1", "romanstatue2", "house_1", "house_2", "temple", "romanhouses"}},
    {Era::Japan, {"rice", "cherry_blossom", "tanto", "japanfish", "teapot", "wakizashi", "katana", "buddha_statue_1",
                  "buddha_statue_2", "japan_small_house", "japan_big_house"}},
};
// An era with fewer creatures than this that stand their ground takes its
// still things as rungs too.
const size_t kFewKinds = 6;

// Level variants named after no level, with the era they belong to.
const std::pair<const char *, Era> kNamelessVariants[] = {
    {"hippo_baby1", Era::Egypt},           {"hovercar_float1", Era::Future}, {"hovercar_stationary1", Era::Future},
    {"future_tank_1", Era::Future},        {"future_tank_2", Era::Future},   {"shuttlecraft_fight1", Era::Future},
    {"future_person_white_1", Era::Future}, {"future_person_greyalien_1", Era::Future},
    {"future_person_blue_1", Era::Future},  {"future_person_green_1", Era::Future}};

Era eraOfKey(const std::string &key) {
  if (key == "lab")
    return Era::Lab;
  if (key == "dino")
    return Era::Dino;
  if (key == "egypt")
    return Era::Egypt;
  if (key == "rome")
    return Era::Rome;
  if (key == "japan")
    return Era::Japan;
  return Era::Future; // "future", and "watch" (a brain)
}

// The era of a level variant: by the level its name ends in ("rat_lab1",
// "simon_labfarattack", "brain_watch1"), or by the table above. False for
// a base or a prop.
bool eraOfVariant(const std::string &name, Era &era) {
  static const std::regex named("_(lab|dino|egypt|rome|japan|future|watch)[a-z]*[0-9]*$");
  std::smatch m;
  if (std::regex_search(name, m, named)) {
    era = eraOfKey(m[1].str());
    return true;
  }
  for (const auto &nameless : kNamelessVariants)
    if (name == nameless.first) {
      era = nameless.second;
      return true;
    }
  return false;
}

// The level a variant's name is made for, as a level id: "lab1" to "lab3"
// are the lab's own; "dino2" is the era's second part level, and a number
// past the era's part levels its full level, which gathers the era; the
// brain of "watch1" watches over the brain's level. Empty for a variant
// named after no level.
std::string levelOfVariant(const std::string &name, const std::set<std::string> &ids) {
  static const std::regex named("_(lab|dino|egypt|rome|japan|future|watch)([0-9]+)$");
  std::smatch m;
  if (!std::regex_search(name, m, named))
    return "";
  const std::string era = m[1].str(), number = m[2].str();
  if (era == "watch")
    return "futurebrain1";
  for (const std::string &id : {era + number, era + "part" + number, era + "full"})
    if (ids.count(id))
      return id;
  return "";
}

// The catalogue kinds of each era that a level may hold: their own rules
// leave the goo alive, the goo may eat them and a meal counts; and the
// era's dangers, which hunt, shoot at or eat a smaller goo.
class EraMenus {
public:
  explicit EraMenus(const CatalogueNames &catalogue) {
    const std::regex variant("_(lab|dino|egypt|rome|japan|future)[0-9]+$");
    std::map<std::string, const CatalogueFigure *> safe;
    for (const CatalogueFigure &f : catalogue.figures) {
      displayKey_[f.name] = f.displayKey;
      Era dangerEra;
      // The era's dangers: hunters go for the goo while they are larger
      // and are food once it has outgrown them; eaters swallow a smaller
      // goo in every mode and shooters fire at it. A goo that keeps away
      // from them until it is big enough is safe.
      const bool dangerous = f.huntsSmallerGoo || f.eatsSmallerGoo || f.shoots;
      if (dangerous && !f.gooCannotEat && !f.shortLived && !f.isPlayer && f.filed && (!f.isStatic || f.shoots) &&
          eraOfVariant(f.name, dangerEra)) {
        Hunter h{f.name, f.displayKey, f.eatsSmallerGooDeadly, f.eats, f.eatsSmallerGoo, f.shoots,
                 f.huntsSmallerGoo};
        hunters_[int(dangerEra)].push_back(h);
      }
      if (f.hurtsGoo || f.gooCannotEat || f.shortLived || f.isPlayer || !f.filed)
        continue;
      safe[f.name] = &f;
      typeOf_[f.name] = f.typeName;
      safeKinds_.push_back(f.name);
      if (f.isStatic)
        still_.insert(f.name);
      std::smatch m;
      if (!std::regex_search(f.name, m, variant))
        continue;
      const Era era = eraOfKey(m[1].str());
      if (f.flees) {
        fleeing_[int(era)].push_back(f.name);
        continue;
      }
      all_[int(era)].push_back(f.name);
      if (!f.isStatic)
        moving_[int(era)].push_back(f.name);
    }
    for (const EraThings &things : kStillThings) {
      std::vector<std::string> &menu = all_[int(things.era)];
      if (menu.size() >= kFewKinds)
        continue;
      std::vector<std::string> still;
      for (const char *name : things.names) {
        auto it = safe.find(name);
        if (it != safe.end() && it->second->isStatic && !it->second->flees)
          still.push_back(name);
      }
      menu = interleaved(menu, still);
    }
    // An era with too few kinds that stand their ground borrows runners;
    // one with no creature that stands to ride the loop borrows them for
    // that alone.
    for (int era = 0; era < kEras; ++era) {
      if (all_[era].size() < 3) {
        all_[era].insert(all_[era].end(), fleeing_[era].begin(), fleeing_[era].end());
        moving_[era].insert(moving_[era].end(), fleeing_[era].begin(), fleeing_[era].end());
        fleeing_[era].clear();
      } else if (moving_[era].empty()) {
        moving_[era] = fleeing_[era];
      }
    }
    // On the rungs, hunters that would eat the rungs' meals themselves
    // are left out: a ladder they clear leaves the goo without its meals.
    for (int era = 0; era < kEras; ++era)
      for (const Hunter &h : hunters_[era]) {
        bool competes = false;
        for (const std::string &meal : all_[era])
          competes = competes || std::find(h.eats.begin(), h.eats.end(), typeOf_[meal]) != h.eats.end();
        // Eaters and shooters are the era's real dangers: they come
        // whatever they eat besides.
        if (!competes || h.eatsGoo || h.shoots)
          rungHunters_[era].push_back(h);
      }
    // Whatever eats the things a goo may eat, hunter or not, is a rival.
    for (const CatalogueFigure &f : catalogue.figures) {
      Era era;
      if (f.eats.empty() || f.eatsSmallerGoo || f.shoots || f.gooCannotEat || f.shortLived || f.isPlayer ||
          !f.filed || f.isStatic || !eraOfVariant(f.name, era))
        continue;
      bool competes = false;
      for (const std::string &food : safeKinds_)
        competes = competes || std::find(f.eats.begin(), f.eats.end(), typeOf_[food]) != f.eats.end();
      if (competes)
        rivals_[int(era)].push_back(
            {f.name, f.displayKey, f.eatsSmallerGooDeadly, f.eats, false, false, f.huntsSmallerGoo});
      }
    for (int era = 0; era < kEras; ++era) {
      if (all_[era].empty() || moving_[era].empty())
        throw ContentError("the catalogue has no level variants to place for an era");
      if (guards(Era(era)).empty())
        throw ContentError("the catalogue has no hunter of an era that eats a goo in deadly mode");
    }
  }
  struct Hunter {
    std::string name, displayKey;
    bool eatsGooDeadly;            // eats a smaller goo in deadly mode
    std::vector<std::string> eats; // types its rules eat
    bool eatsGoo = false;          // eats a smaller goo in every mode
    bool shoots = false;           // fires at the goo
    bool hunts = false;            // goes for a smaller goo
  };
  // The hunters a ladder's rungs hold: those that leave its meals alone,
  // and in a level named after their kind ("romerat1") those that eat
  // them too, its challenge.
  std::vector<Hunter> hunters(Era era, const std::string &levelId, const std::set<std::string> &ids) const {
    std::vector<Hunter> out = rungHunters_[int(era)];
    for (const Hunter &h : rivals(era, levelId, ids))
      if (h.hunts)
        out.push_back(h);
    return out;
  }
  // The hunters that eat the meals, in a level made for them: named for
  // it, or named after them or after what they eat ("romerat1",
  // "dinoegg1"). Such a level is lost by a goo that lets them clear it of
  // everything smaller.
  std::vector<Hunter> rivals(Era era, const std::string &levelId, const std::set<std::string> &ids) const {
    std::vector<Hunter> out;
    for (const Hunter &h : rivals_[int(era)]) {
      bool own = levelOfVariant(h.name, ids) == levelId || levelId.find(kindWord(h.name)) != std::string::npos;
      for (const std::string &food : h.eats)
        own = own || levelId.find(kindWord(food)) != std::string::npos;
      if (own)
        out.push_back(h);
    }
    return out;
  }
  // The kinds that leave the goo alive whose type one of the hunters eats.
  std::vector<std::string> foodOf(const std::vector<Hunter> &eaters, Era era) const {
    std::vector<std::string> out;
    for (const std::string &name : safeKinds_) {
      Era own;
      if (eraOfVariant(name, own) && own != era)
        continue;
      for (const Hunter &h : eaters)
        if (std::find(h.eats.begin(), h.eats.end(), typeOf_.at(name)) != h.eats.end() &&
            std::find(out.begin(), out.end(), name) == out.end())
          out.push_back(name);
    }
    return out;
  }
  // The hunters that eat a goo sitting still in deadly mode and only bite
  // it otherwise.
  std::vector<Hunter> guards(Era era) const {
    std::vector<Hunter> out;
    for (const Hunter &h : hunters_[int(era)])
      if (h.eatsGooDeadly && !h.eatsGoo && !h.shoots && h.hunts)
        out.push_back(h);
    return out;
  }
  // Every kind a level may place.
  std::set<std::string> placeable() const {
    std::set<std::string> out;
    for (int era = 0; era < kEras; ++era) {
      out.insert(all_[era].begin(), all_[era].end());
      out.insert(moving_[era].begin(), moving_[era].end());
      out.insert(fleeing_[era].begin(), fleeing_[era].end());
      for (const Hunter &h : hunters_[era])
        out.insert(h.name);
    }
    return out;
  }
  const std::vector<std::string> &all(Era era) const { return all_[int(era)]; }
  const std::vector<std::string> &moving(Era era) const { return moving_[int(era)]; }
  // Kinds that run from the goo: extras, and a rung's meals only where
  // nothing that stands its ground is of the rung's size.
  const std::vector<std::string> &fleeing(Era era) const { return fleeing_[int(era)]; }
  // Kinds that lie still.
  bool isStill(const std::string &name) const { return still_.count(name) != 0; }
  std::string displayKey(const std::string &name) const {
    auto it = displayKey_.find(name);
    return it != displayKey_.end() ? it->second : std::string();
  }
  // The danger of that name, or none.
  const Hunter *danger(const std::string &name) const {
    for (int era = 0; era < kEras; ++era)
      for (const Hunter &h : hunters_[era])
        if (h.name == name)
          return &h;
    return nullptr;
  }
  // The variants whose names are made for the level, in catalogue order.
  std::vector<std::string> namedFor(const std::string &id, const std::set<std::string> &ids) const {
    std::vector<std::string> out;
    for (const std::string &name : placeable())
      if (levelOfVariant(name, ids) == id)
        out.push_back(name);
    return out;
  }

private:
  static const int kEras = 6;
  // Two lists, each smallest first, as one: each keeps its own order and
  // its share of every stretch of sizes.
  static std::vector<std::string> interleaved(const std::vector<std::string> &a, const std::vector<std::string> &b) {
    std::vector<std::string> out;
    size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
      const bool takeA = j == b.size() || (i < a.size() && (2 * i + 1) * b.size() <= (2 * j + 1) * a.size());
      out.push_back(takeA ? a[i++] : b[j++]);
    }
    return out;
  }
  std::vector<std::string> all_[kEras], moving_[kEras], fleeing_[kEras];
  std::vector<Hunter> hunters_[kEras];
  std::vector<Hunter> rungHunters_[kEras], rivals_[kEras];
  std::map<std::string, std::string> typeOf_, displayKey_;
  std::vector<std::string> safeKinds_;
  // The word a level id would use for a kind: "rat" of "rat_rome1", "egg"
  // of "egg1", "grasshopper" of "grasshopper_base".
  static std::string kindWord(const std::string &name) {
    static const std::regex tail("(_base|_[a-z]+[0-9]+|[0-9]+)$");
    std::string word = std::regex_replace(name, tail, "");
    return word.size() >= 3 ? word : std::string("\x01");
  }
  std::set<std::string> still_;
};

// --- one part -----------------------------------------------------------------------

struct PartShape {
  std::string name;
  double startArea, triggerArea, metersPerPixel;
  double halfW, halfH;
  // How much wider than the ladder needs the room is: the meals lie that
  // much further apart, so the part takes longer.
  double spacing = 1;
};

struct Placed {
  double x, y, r;
  double area = 0; // none for a goo start
  bool bites = false; // a creature: it bites a smaller goo that bumps into it
};

// A roughly round thing of that area reaches this far from its centre.
double reach(double area) { return 0.65 * std::sqrt(area); }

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

class PartWriter {
public:
  // named collects the variants named for the level that its parts place.
  PartWriter(Content &content, const EraMenus &menus, const LevelPlan &plan, const PartShape &shape,
             std::set<std::string> *named = nullptr, const std::set<std::string> *ids = nullptr)
      : menus_(menus), plan_(plan), shape_(shape), part_(content, shape.name), random_(nameHash(shape.name)),
        art_(eraArt(plan.era)), named_(named), allIds_(ids) {}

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
    for (const EraMenus::Hunter &h : menus_.rivals(plan_.era, plan_.id, *allIds_))
      if (fitsTrueSize(h.name, rivalArea(h), shape_.metersPerPixel))
        rivals_.push_back(h);
    placeGuard(room);
    placeLadder(room, room.paths.front());
    placeRivals(room);
    placeNamed(room);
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
  Placed findPlace(const std::string &kind, double area, double nx, double ny, double nearRadius,
                   double startBerth = 0) {
    const double r = reach(area);
    const bool bites = !menus_.isStill(kind);
    // A still thing larger than a fresh goo stands off the walls by a way
    // through, so that it never closes a pocket with them.
    const double passage = !bites && area > shape_.startArea ? wayThrough(area) : 0;
    const double margin = art_.wallThickness + r + 8 + std::min(passage, shape_.halfH / 3);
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
      double clearance = 1e18;
      for (const Placed &t : taken_) {
        const bool stillMealBy = t.area > area ? !bites && t.bites : t.area < area && bites && !t.bites;
        const bool bothStill = t.area > 0 && !bites && !t.bites;
        const double berth = t.area <= 0 ? 0
                             : stillMealBy ? mealBerth(std::min(t.area, area)) + spread(std::max(t.area, area))
                             : bothStill   ? wayThrough(std::min(t.area, area))
                                           : 0;
        clearance = std::min(clearance, std::hypot(x - t.x, y - t.y) - t.r - r - berth);
      }
      for (const Placed &s : starts_)
        clearance = std::min(clearance, std::hypot(x - s.x, y - s.y) - startBerth - r);
      if (clearance > bestClearance) {
        bestClearance = clearance;
        best = {x, y, r, area, bites};
      }
      if (clearance > 10)
        break;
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

  // A hunter a little larger than the goo right by the one-player start:
  // in deadly mode it eats a goo that does nothing, elsewhere it bites.
  // A goo that moves away outruns it and soon outgrows it.
  // A part where no such hunter is of that size goes without.
  void placeGuard(LayerSpec &room) {
    const double area = std::floor(shape_.startArea * 1.5);
    const std::vector<EraMenus::Hunter> guards = fittingHunters(menus_.guards(plan_.era), area);
    if (guards.empty())
      return;
    const EraMenus::Hunter &guard = guards[nameHash(plan_.id) % guards.size()];
    const Placed &start = starts_[0];
    const double d = 1.6 * (reach(shape_.startArea) + reach(area)) + 30;
    const double a = random_.between(0, 2 * M_PI);
    Placed at{start.x + d * std::cos(a), start.y + d * std::sin(a), reach(area), area, true};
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
    const std::vector<EraMenus::Hunter> hunters = menus_.hunters(plan_.era, plan_.id, *allIds_);
    // Where hunters eat the meals, everything smaller than a fresh goo is
    // their food: a goo that waits is left with nothing to eat.
    const std::vector<std::string> rivalFood = menus_.foodOf(rivals_, plan_.era);
    std::map<std::string, int> &huntersOfKind = huntersOfKind_, runnersOfKind;
    const uint32_t seed = nameHash(plan_.id);
    std::vector<double> rungs;
    for (double a = shape_.startArea * 0.55; a < shape_.triggerArea * 1.35 * kRungStep; a *= kRungStep)
      rungs.push_back(a);
    const size_t followersFrom = rungs.size() / 3, followersTo = followersFrom + 3;
    for (size_t k = 0; k < rungs.size(); ++k) {
      const double area = std::floor(rungs[k]);
      const bool small = area < shape_.startArea * 1.6;
      const int count = small ? 4 : 3;
      std::vector<std::string> meals = fitting(all, area);
      if (meals.empty())
        meals = fitting(fleeing, area);
      if (!rivals_.empty() && area < shape_.startArea && !fitting(rivalFood, area).empty())
        meals = fitting(rivalFood, area);
      for (int j = 0; j < count && !meals.empty(); ++j) {
        const std::string &name = choose(meals, seed + uint32_t(j + k));
        const Placed &start = starts_[size_t(j) % starts_.size()];
        const Placed at = small ? findPlace(name, area, start.x, start.y, (160 + 90 * double(k)) * shape_.spacing)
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
          if (huntersOfKind[h.name] < kMostOfAKind && (!fierce(h) || fierceFits(area)))
            hunter = &h;
        }
      }
      if (hunter)
        placeDanger(room, *hunter, area);
      const std::vector<std::string> runners = fitting(fleeing, area);
      if (!runners.empty() && k % 2 == 1 && (rivals_.empty() || area >= shape_.startArea)) {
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

  // Eaters and shooters cost more than a bite: one a part, of a size the
  // goo outgrows well before the trigger, and far from the starts.
  static bool fierce(const EraMenus::Hunter &h) { return h.eatsGoo || h.shoots; }
  bool fierceFits(double area) const {
    return fierce_ == 0 && area >= 1.6 * shape_.startArea && area <= 0.7 * shape_.triggerArea;
  }

  // A danger of this size, well away from the starts: it goes for a goo
  // that comes near while it is the larger, and is a meal later.
  bool placeDanger(LayerSpec &room, const EraMenus::Hunter &hunter, double area) {
    const double berth = largeBerth(area) + kHunterBerth * (fierce(hunter) ? 2 : 1);
    const Placed at = findPlace(hunter.name, area, 0, 0, 0, berth);
    if (lastClearance_ < 0) {
      taken_.pop_back();
      return false;
    }
    ++huntersOfKind_[hunter.name];
    fierce_ += fierce(hunter);
    room.entities.push_back(entity(hunter.name, at, area));
    hunted_.push_back(room.entities.back());
    if (hunter.hunts || hunter.eatsGoo)
      addKey(hunter.eatsGoo ? eaterKeys_ : hunterKeys_, hunter.displayKey);
    placed_.insert(hunter.name);
    return true;
  }

  // A rival's size: its own where the part's sizes reach it, larger than a
  // fresh goo.
  double rivalArea(const EraMenus::Hunter &h) const {
    const double trueArea = areaOfLength(trueSize(h.name), shape_.metersPerPixel);
    return std::floor(std::min(std::max(trueArea, 1.6 * shape_.startArea), shape_.triggerArea * 1.35 * kRungStep));
  }

  // A level made for hunters that eat its meals holds a few of each.
  void placeRivals(LayerSpec &room) {
    for (const EraMenus::Hunter &h : rivals_) {
      const double area = rivalArea(h);
      for (int tries = 0; huntersOfKind_[h.name] < kMostOfAKind && tries < kMostOfAKind; ++tries)
        placeDanger(room, h, area);
    }
  }

  // The variants named for this level that the ladder left out, each once
  // in the level, in the first part whose sizes fit it, in the role its
  // rules give it.
  void placeNamed(LayerSpec &room) {
    if (!named_)
      return;
    // Nothing smaller than a fresh goo but the rivals' food, where there are rivals.
    const double lo = shape_.startArea * (rivals_.empty() ? 0.55 : 1.05), hi = shape_.triggerArea * 1.35 * kRungStep;
    for (const std::string &name : menus_.namedFor(plan_.id, *allIds_)) {
      if (named_->count(name))
        continue;
      if (placed_.count(name)) {
        named_->insert(name);
        continue;
      }
      const double trueArea = areaOfLength(trueSize(name), shape_.metersPerPixel);
      if (!(trueArea > 0))
        continue;
      const EraMenus::Hunter *danger = menus_.danger(name);
      double area = std::floor(std::min(std::max(trueArea, lo), hi));
      if (danger && fierce(*danger))
        area = std::floor(std::min(std::max(trueArea, 1.6 * shape_.startArea), 0.7 * shape_.triggerArea));
      else if (danger)
        area = std::floor(std::max(area, 1.4 * shape_.startArea));
      if (!fitsTrueSize(name, area, shape_.metersPerPixel))
        continue;
      if (danger) {
        if (fierce(*danger) && fierce_ > 0)
          continue;
        if (placeDanger(room, *danger, area))
          named_->insert(name);
        continue;
      }
      const Placed at = findPlace(name, area, 0, 0, 0, largeBerth(area));
      if (lastClearance_ < 0) {
        taken_.pop_back();
        continue;
      }
      room.entities.push_back(entity(name, at, area));
      extras_.push_back(room.entities.back());
      named_->insert(name);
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
  std::vector<EntityRecord> needed_; // the food the trigger counts on
  std::vector<EntityRecord> hunted_; // hunters, food once outgrown
  std::vector<EntityRecord> extras_; // runners, food when caught
  std::vector<std::string> hunterKeys_, eaterKeys_, mealKeys_;
  std::map<std::string, int> huntersOfKind_;
  int fierce_ = 0;                   // eaters and shooters placed
  std::vector<EraMenus::Hunter> rivals_; // hunters that eat the meals, in a level made for them
  std::set<std::string> placed_;     // kinds placed in the part
  std::set<std::string> *named_;          // variants named for the level placed so far
  const std::set<std::string> *allIds_;
};

// The goo's length at the start of a level's first part, in metres: about
// the size of the era's smaller hunters, which guard its start, with the
// era's things from a little smaller to many times larger at hand. The
// future's hunters are microbes and machines of their size.
double startLength(Era era) {
  switch (era) {
  case Era::Lab:
    return 0.25;
  case Era::Dino:
    return 0.5;
  case Era::Egypt:
    return 0.5;
  case Era::Rome:
    return 1.2;
  case Era::Japan:
    return 0.1;
  case Era::Future:
    return 6e-6;
  }
  return 1.0;
}

// The future spans the most: three of its levels without a deadly entry,
// which need no microbe to guard their start, are set among machines,
// among the planets and among the galaxies, so a player meets those too.
// The one with an enemy goo climbs from galaxies to clusters of them.
double startLength(const LevelPlan &plan) {
  static const std::map<std::string, double> kOwnScale = {
      {"futurehoverboard1", 1.0}, {"futurelaser1", 2.5e6}, {"futuregoo1", 3e21},
      // Levels of the rivals that eat the small meals start at the meals'
      // size: the grapes of the Roman rats, the rice of the Japanese mice,
      // the grasshoppers of the first dinosaur level's cimolestes.
      {"romepart1", 0.045}, {"romerat1", 0.045}, {"japanpart1", 0.009}, {"japanmouse1", 0.01},
      {"dinopart1", 0.08}};
  auto it = kOwnScale.find(plan.id);
  return it != kOwnScale.end() ? it->second : startLength(plan.era);
}

// The parts of a level: each starts the goo at the same size on screen and
// asks it to grow by a factor the level's bronze time allows; the next
// part's scale is chosen so the goo that leaves one part arrives in the
// next at the start size again.
std::vector<PartShape> partShapes(const LevelPlan &plan, int meals, double spacing) {
  std::vector<PartShape> shapes;
  const double growth = std::pow(1.0 + kGrowthRate / kRungStep, meals);
  double metersPerPixel = startLength(plan) / lengthOfArea(kStartArea, 1.0);
  for (int k = 0; k < plan.parts; ++k) {
    PartShape s;
    s.name = plan.parts == 1 ? plan.fileName : plan.fileName + char('a' + k);
    s.startArea = kStartArea;
    s.triggerArea = std::floor(kStartArea * growth);
    s.metersPerPixel = metersPerPixel;
    const double largest = s.triggerArea * 1.35 * kRungStep;
    s.spacing = spacing;
    // In steps of the spacing's whole tiles.
    const double tile = 128 * std::max(1.0, std::floor(spacing));
    s.halfW = std::ceil(std::max(1024.0, reach(largest) * 12) * spacing / tile) * tile;
    s.halfH = std::ceil(s.halfW * 0.75 / tile) * tile;
    shapes.push_back(s);
    metersPerPixel *= std::sqrt(s.triggerArea / kStartArea);
  }
  return shapes;
}

void writeMultiLevel(Content &content, const LevelPlan &plan, const std::vector<PartShape> &shapes) {
  LevelDefinitions *table = LevelDefinitions::getInstance();
  const LevelDefinition *def = table->find(plan.id, plan.onePlayer ? 1 : 2, false);
  if (!def)
    def = table->find(plan.id, plan.onePlayer ? 1 : 2, true);
  if (!def)
    throw ContentError("level " + plan.id + " is not in the level table");
  XmlElement root("multilevel");
  root.setIntAttribute("timelimit", def->timeLimit);
  root.setIntAttribute("victorytype", 0);
  root.setIntAttribute("numspecialentities", 1);
  root.setIntAttribute("goldtime", def->goldTime);
  root.setIntAttribute("silvertime", def->silverTime);
  root.setIntAttribute("bronzetime", def->bronzeTime);
  if (levelHasTip(plan.id))
    root.setStringAttribute("tipscriptfunction", tipFunctionName(plan.id));
  if (plan.id == kFirstComicLevel)
    root.setStringAttribute("comicstartfunction", kComicStartFunction);
  if (plan.id == kLastComicLevel)
    root.setStringAttribute("comicendfunction", kComicEndFunction);
  root.setStringAttribute("levelmusicscript", musicFunctionName(plan.id));
  for (const PartShape &s : shapes) {
    XmlElement part("level");
    part.setStringAttribute("name", s.name);
    // In full: the future's parts measure microbes, far below the six
    // decimals of a plain number.
    char scale[32];
    std::snprintf(scale, sizeof scale, "%.9g", s.metersPerPixel);
    part.setStringAttribute("meterperpix", scale);
    part.setDoubleAttribute("posx", 0);
    part.setDoubleAttribute("posy", 0);
    part.setIntAttribute("triggerarea", int(s.triggerArea));
    part.setIntAttribute("triggerspecial", -1);
    part.setBoolAttribute("gootostart", false);
    root.addChild(part);
  }
  XmlDocument doc;
  doc.setRootElement(root);
  content.writeFile("levels/multilevels/" + plan.fileName + ".xml", doc.toText());
}

} // namespace

Era eraOfLevel(const std::string &id) {
  if (startsWith(id, "lab"))
    return Era::Lab;
  if (startsWith(id, "dino") || startsWith(id, "bone") || startsWith(id, "worm") || startsWith(id, "ant_"))
    return Era::Dino;
  if (startsWith(id, "egypt"))
    return Era::Egypt;
  if (startsWith(id, "rome"))
    return Era::Rome;
  if (startsWith(id, "japan"))
    return Era::Japan;
  return Era::Future;
}

std::string tipFunctionName(const std::string &id) { return "tip_" + id; }
std::string musicFunctionName(const std::string &id) { return "levelmusic_" + id; }

bool levelHasTip(const std::string &id) {
  for (const char *name : kTipLevels)
    if (id == name)
      return true;
  return false;
}

std::vector<LevelPlan> levelPlans() {
  std::vector<LevelPlan> plans;
  std::map<std::string, size_t> index;
  LevelDefinitions *table = LevelDefinitions::getInstance();
  for (const LevelDefinitions::List *list :
       {&table->getMapLevels(), &table->getBonusLevels(), &table->getTwoPlayerMapLevels(),
        &table->getTwoPlayerBonusLevels()})
    for (const auto &def : *list) {
      auto it = index.find(def->id);
      if (it == index.end()) {
        LevelPlan plan;
        plan.id = plan.fileName = def->id;
        plan.era = eraOfLevel(def->id);
        plan.parts = def->id.size() > 4 && def->id.compare(def->id.size() - 4, 4, "full") == 0 ? 3 : 1;
        plan.bronzeTime = def->bronzeTime;
        plan.goldTime = def->goldTime;
        it = index.emplace(def->id, plans.size()).first;
        plans.push_back(plan);
      }
      LevelPlan &plan = plans[it->second];
      plan.bronzeTime = std::min(plan.bronzeTime, def->bronzeTime);
      // The one-player entry's gold time where there is one: the bot plays it.
      if (def->numPlayers == 1 && !def->deadly)
        plan.goldTime = def->goldTime;
      else if (!plan.onePlayer)
        plan.goldTime = std::min(plan.goldTime, def->goldTime);
      (def->numPlayers == 1 ? plan.onePlayer : plan.twoPlayers) = true;
    }
  LevelDefinitions::deleteInstance();
  for (const auto &casual : kCasualFiles) {
    auto it = index.find(casual.first);
    if (it == index.end())
      throw ContentError(std::string("no level ") + casual.first + " for its casual stand-in");
    LevelPlan plan = plans[it->second];
    plan.fileName = casual.second;
    plans.push_back(plan);
  }
  return plans;
}

std::set<std::string> placeableKinds(const CatalogueNames &catalogue) { return EraMenus(catalogue).placeable(); }

LevelHunters writeLevelSet(Content &content, const CatalogueNames &catalogue) {
  const EraMenus menus(catalogue);
  LevelHunters hunters;
  struct Layout {
    std::vector<PartShape> shapes;
    std::vector<std::unique_ptr<PartWriter>> writers;
    double botSeconds = 0, steadySeconds = 0;
    bool winnable = true;
    std::set<std::string> named;
  };
  const std::vector<LevelPlan> plans = levelPlans();
  std::set<std::string> ids;
  for (const LevelPlan &plan : plans)
    ids.insert(plan.id);
  for (const LevelPlan &plan : plans) {
    // The bot should need about a third of the gold time: growth comes
    // first, and where the most growth a part asks is still too quick, its
    // meals lie further apart. A steady player, who always goes for the
    // largest meal at half speed, must still manage.
    const double target = kBotShareOfGold * plan.goldTime * botPaceOf(plan.id);
    const double perPart = target / plan.parts;
    const int mostMeals = std::min(kMostMeals, std::max(kFewestMeals, int(std::lround(kFewestMeals + perPart / 4))));
    std::unique_ptr<Layout> chosen;
    for (int meals = mostMeals; !chosen; --meals) {
      if (meals < 2)
        throw ContentError("level " + plan.fileName + " cannot be won in its bronze time");
      for (double spacing = 1.0; spacing <= kMostSpacing; spacing *= 1.04) {
        std::unique_ptr<Layout> layout(new Layout);
        layout->shapes = partShapes(plan, meals, spacing);
        for (const PartShape &shape : layout->shapes) {
          layout->writers.emplace_back(new PartWriter(content, menus, plan, shape, &layout->named, &ids));
          const double partSeconds = layout->writers.back()->build();
          const double bot = layout->writers.back()->botSeconds();
          layout->winnable = layout->winnable && partSeconds >= 0 && bot >= 0;
          layout->steadySeconds += partSeconds;
          layout->botSeconds += bot;
        }
        if (!layout->winnable)
          continue;
        if (layout->steadySeconds > kShareOfBronze * plan.bronzeTime)
          break;
        const bool enough = layout->botSeconds >= target;
        chosen = std::move(layout);
        if (enough)
          break;
      }
    }
    LevelCast &cast = hunters[plan.id];
    auto gather = [](std::vector<std::string> &into, const std::vector<std::string> &keys) {
      for (const std::string &key : keys)
        if (std::find(into.begin(), into.end(), key) == into.end())
          into.push_back(key);
    };
    for (const auto &writer : chosen->writers) {
      writer->write();
      gather(cast.hunters, writer->hunterKeys());
      gather(cast.eaters, writer->eaterKeys());
    }
    // The tip speaks of the first part, where the goo starts.
    gather(cast.firstMeals, chosen->writers.front()->firstMealKeys());
    writeMultiLevel(content, plan, chosen->shapes);
    LevelDefinitions::deleteInstance();
  }
  return hunters;
}

} // namespace contentgen
