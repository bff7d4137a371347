#include "tools/contentgen/LevelSet.h"

#include "gui/data/XmlDocument.h"
#include "tools/contentgen/CatalogueNames.h"
#include "tools/contentgen/Content.h"
#include "tools/contentgen/LevelArt.h"
#include "tools/contentgen/LevelMenus.h"
#include "tools/contentgen/LevelPartLayout.h"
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

// A steady player, who always goes for the largest meal at half speed,
// still wins a level inside this share of its bronze time.
const double kShareOfBronze = 1.6;
// Growth is asked in meals of about a fifth of the goo: at least and at
// most this many in a part.
const int kFewestMeals = 6;
const int kMostMeals = 24;
// The share of the gold time the estimate of the bot's win aims at: the bot
// itself tends to be a little quicker and lands at about a third of it, so
// a person, who plays slower, can still reach gold.
const double kBotShareOfGold = 0.40;
// Levels where the bot was measured off its estimate, with the share of the
// usual aim they get: slower (their hunters harry it more than most), or
// quicker (the last future level, whose microbes lie thick on few rungs,
// a small dinosaur level, the first bone yard, whose stegoceras never run,
// and the galaxies, whose ellipticals and groups fill every rung); the
// rice bowl's mice eat the rice a goo needs, so it asks a little less; the
// first lab, with nothing just above a fresh goo, goes a little quicker,
// and so do the tank levels, whose hovercars fill every rung.
const std::pair<const char *, double> kSlowerLevels[] = {
    {"futureshuttlelaser1", 0.7}, {"romerat1", 0.85}, {"futurefull", 1.4}, {"worm1", 1.35}, {"futuregoo1", 1.4},
    {"bone1", 1.4}, {"japanpart1", 0.95}, {"lab1", 1.1}, {"futuretank1", 1.5}, {"futuretank2", 1.3}};
double botPaceOf(const std::string &id) {
  for (const auto &level : kSlowerLevels)
    if (id == level.first)
      return level.second;
  return 1.0;
}
// The widest a room is made, against the room its ladder needs.
const double kMostSpacing = 24.0;

bool startsWith(const std::string &text, const char *prefix) {
  return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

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

// The future spans the most: two of its levels without a deadly entry,
// which need no microbe to guard their start, are set among the planets
// and among the galaxies, so a player meets those too. The one with an
// enemy goo climbs from galaxies to clusters of them.
double startLength(const LevelPlan &plan) {
  static const std::map<std::string, double> kOwnScale = {
      {"futurelaser1", 7e6}, {"futuregoo1", 3e21},
      // Levels of the rivals that eat the small meals start at the meals'
      // size: the grapes of the Roman rats, the rice of the Japanese mice,
      // the grasshoppers of the first dinosaur level's cimolestes, the
      // stegoceras of the first bone yard's albertosaurs.
      {"romepart1", 0.045}, {"romerat1", 0.045}, {"japanpart1", 0.0093}, {"japanmouse1", 0.01},
      {"dinopart1", 0.08}, {"bone1", 2.5},
      // Levels named after a kind start where it is met in its role, a
      // hunter or shooter a little larger than a fresh goo and outgrown on
      // the way: the tanks and the fighting shuttle among the vehicles, the
      // watching brain, the rats, vacuums and robot toys among the small
      // machines, which the hoverboard level joins, Egypt's rats and
      // kittens among its trinkets, Japan's ninjas among its swords and its
      // monster among its houses.
      {"futuretank1", 4.0}, {"futuretank2", 5.0}, {"futureshuttlelaser1", 5.0}, {"futurebrain1", 0.25},
      {"futurecatrat1", 0.3}, {"futurevacuum1", 0.3}, {"futurehoverboard1", 0.35}, {"egyptratcat1", 0.15},
      {"japanninja1", 1.0}, {"japanmonster1", 10.0},
      // Levels whose sizes nearly spanned a gap start a little further
      // into it: among the smallest bacteria, among Egypt's insects beside
      // its rats and kittens, among the lab's frogs and chalk beside its
      // rats, and the planets' level out to the ice giants.
      {"futurepart2", 5e-6}, {"egyptgoo1", 0.05}, {"labchalk1", 0.15}};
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
      const bool map = list == &table->getMapLevels();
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
      plan.map = plan.map || (map && def->numPlayers == 1);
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

std::map<std::string, std::string>
variantLevels(const EraMenus &menus, const std::vector<LevelPlan> &plans,
              const std::map<std::string, std::vector<PartShape>> &parts) {
  std::set<std::string> ids;
  for (const LevelPlan &plan : plans)
    ids.insert(plan.id);
  std::vector<VariantHome> homes;
  for (const LevelPlan &plan : plans) {
    auto shapes = parts.find(plan.id);
    if (shapes == parts.end() ||
        std::any_of(homes.begin(), homes.end(),
                    [&](const VariantHome &home) { return home.id == plan.id; }))
      continue;
    VariantHome home;
    home.id = plan.id;
    home.era = plan.era;
    home.map = plan.map;
    home.full = plan.parts > 1;
    home.rivals = !menus.rivals(plan.era, plan.id, ids).empty();
    home.holds = [&menus, plan, &ids, shapes](const std::string &name) {
      for (const PartShape &shape : shapes->second)
        if (variantArea(menus, plan, shape, ids, name) > 0)
          return true;
      return false;
    };
    homes.push_back(home);
  }
  return assignVariantLevels(menus.variants(), homes, ids);
}

namespace {

struct Layout {
  std::vector<PartShape> shapes;
  std::vector<std::unique_ptr<PartLayout>> writers;
  double botSeconds = 0, steadySeconds = 0;
  bool winnable = true;
  std::set<std::string> named;
  int meals = 0;
};

// A level's layout: growth comes first, from mostMeals a part down, and
// where the most growth a part asks is still too quick, its meals lie
// further apart, so that the bot needs about a third of the gold time. A
// steady player, who always goes for the largest meal at half speed, must
// still manage. The first layout that can be won where firstWon.
std::unique_ptr<Layout> layOut(Content &content, const EraMenus &menus, const LevelPlan &plan,
                               const std::set<std::string> &ids, int mostMeals,
                               const std::vector<std::string> &assigned, bool firstWon) {
  const double target = kBotShareOfGold * plan.goldTime * botPaceOf(plan.id);
  std::unique_ptr<Layout> chosen;
  for (int meals = mostMeals; !chosen; --meals) {
    if (meals < 2)
      throw ContentError("level " + plan.fileName + " cannot be won in its bronze time");
    for (double spacing = 1.0; spacing <= kMostSpacing; spacing *= 1.04) {
      std::unique_ptr<Layout> layout(new Layout);
      layout->meals = meals;
      layout->shapes = partShapes(plan, meals, spacing);
      for (const PartShape &shape : layout->shapes) {
        layout->writers.emplace_back(
            new PartLayout(content, menus, plan, shape, assigned, layout->named, ids));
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
      const bool enough = firstWon || layout->botSeconds >= target;
      chosen = std::move(layout);
      if (enough)
        break;
    }
  }
  return chosen;
}

} // namespace

LevelHunters writeLevelSet(Content &content, const CatalogueNames &catalogue) {
  const EraMenus menus(catalogue);
  LevelHunters hunters;
  const std::vector<LevelPlan> plans = levelPlans();
  std::set<std::string> ids;
  for (const LevelPlan &plan : plans)
    ids.insert(plan.id);
  // Each level's sizes first, as its meals a part set them: the level
  // variants are shared out over the levels by the sizes they hold.
  std::map<std::string, int> mealsOf;
  std::map<std::string, std::vector<PartShape>> parts;
  for (const LevelPlan &plan : plans) {
    if (mealsOf.count(plan.id))
      continue;
    const double perPart = kBotShareOfGold * plan.goldTime * botPaceOf(plan.id) / plan.parts;
    const int mostMeals = std::min(kMostMeals, std::max(kFewestMeals, int(std::lround(kFewestMeals + perPart / 4))));
    const std::unique_ptr<Layout> first = layOut(content, menus, plan, ids, mostMeals, {}, true);
    mealsOf[plan.id] = first->meals;
    parts[plan.id] = first->shapes;
  }
  const std::map<std::string, std::string> homes = variantLevels(menus, plans, parts);
  for (const LevelPlan &plan : plans) {
    std::vector<std::string> assigned;
    for (const auto &home : homes)
      if (home.second == plan.id)
        assigned.push_back(home.first);
    const std::unique_ptr<Layout> chosen =
        layOut(content, menus, plan, ids, mealsOf[plan.id], assigned, false);
    for (const std::string &name : assigned)
      if (!chosen->named.count(name))
        std::fprintf(stderr, "level %s has no room for %s\n", plan.fileName.c_str(), name.c_str());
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
