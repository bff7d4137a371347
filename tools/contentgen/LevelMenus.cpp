#include "tools/contentgen/LevelMenus.h"

#include "tools/contentgen/CatalogueNames.h"
#include "tools/contentgen/Content.h"
#include "tools/contentgen/LevelArt.h"

#include <algorithm>
#include <regex>

namespace contentgen {

namespace {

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

// Levels made for rivals their names do not tell: in the first bone yard
// the albertosaurs hunt the stegoceras, which never run.
const std::pair<const char *, const char *> kRivalLevels[] = {{"bone1", "albertosaurus_dino1"}};

} // namespace

std::string EraMenus::rivalOfLevel(const std::string &levelId) {
  for (const auto &level : kRivalLevels)
    if (levelId == level.first)
      return level.second;
  return "";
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

std::map<std::string, std::string> assignVariantLevels(const std::set<std::string> &variants,
                                                       const std::vector<VariantHome> &levels,
                                                       const std::set<std::string> &ids) {
  std::map<std::string, std::string> out;
  std::map<std::string, int> taken;
  for (const std::string &name : variants) {
    Era era;
    if (!eraOfVariant(name, era))
      continue;
    const std::string named = levelOfVariant(name, ids);
    const VariantHome *home = nullptr;
    for (const VariantHome &level : levels)
      if (level.id == named && level.holds(name))
        home = &level;
    // Else the map levels, then the full level, then the rest; those made
    // for rivals last.
    auto rank = [](const VariantHome &level) {
      return level.rivals ? 3 : level.map && !level.full ? 0 : level.full ? 1 : 2;
    };
    if (!home)
      for (const VariantHome &level : levels)
        if (level.era == era && level.holds(name) &&
            (!home || rank(level) < rank(*home) ||
             (rank(level) == rank(*home) && taken[level.id] < taken[home->id])))
          home = &level;
    if (!home)
      continue;
    out[name] = home->id;
    ++taken[home->id];
  }
  return out;
}

// The catalogue kinds of each era that a level may hold: their own rules
// leave the goo alive, the goo may eat them and a meal counts; and the
// era's dangers, which hunt, shoot at or eat a smaller goo.

EraMenus::EraMenus(const CatalogueNames &catalogue) {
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
          {f.name, f.displayKey, f.eatsSmallerGooDeadly, f.eats, false, false, f.huntsSmallerGoo, f.foodSight, f.sizeRatio});
    }
  for (int era = 0; era < kEras; ++era) {
    if (all_[era].empty() || moving_[era].empty())
      throw ContentError("the catalogue has no level variants to place for an era");
    if (guards(Era(era)).empty())
      throw ContentError("the catalogue has no hunter of an era that eats a goo in deadly mode");
  }
}

} // namespace contentgen
