#pragma once
// Every level of the level table as files: one multi-level file per level
// (and per casual stand-in) naming its parts, and each part's ".xml" and
// ".bin", with walls, goo starts for one and two players, a path with its
// followers, the era's decorations and a graded ladder of the era's
// catalogue kinds to eat from the goo's start size up past the trigger,
// each at its true size at the part's scale.
#include <map>
#include <set>
#include <string>
#include <vector>

namespace contentgen {

class Content;
class EraMenus;
struct CatalogueNames;
struct PartShape;
enum class Era;

struct LevelPlan {
  std::string id;       // the level's id in the level table
  std::string fileName; // its multi-level file: the id, or its casual stand-in
  Era era;
  int parts = 1;
  int bronzeTime = 0;   // the smallest of its table entries, seconds
  int goldTime = 0;     // its one-player entry's, else the smallest
  bool onePlayer = false, twoPlayers = false;
  bool map = false; // one of the map's levels for one player
};

// The plans in a fixed order: the level table's ids by first appearance,
// then the casual stand-ins.
std::vector<LevelPlan> levelPlans();
Era eraOfLevel(const std::string &id);

// The multi-level file names a level's scripts by these.
std::string tipFunctionName(const std::string &id);
std::string musicFunctionName(const std::string &id);
// Levels that open with a comic, and the last level that closes with one.
extern const char *const kFirstComicLevel;
extern const char *const kLastComicLevel;
extern const char *const kComicStartFunction;
extern const char *const kComicEndFunction;
bool levelHasTip(const std::string &id);

// What a level holds, as display keys, for its tip.
struct LevelCast {
  std::vector<std::string> firstMeals; // small enough to eat from the start, by the start
  std::vector<std::string> hunters;    // go for a smaller goo and bite it
  std::vector<std::string> eaters;     // swallow a smaller goo in every mode
};
// By level id.
using LevelHunters = std::map<std::string, LevelCast>;

// Every catalogue kind a level may place: each needs a true size.
std::set<std::string> placeableKinds(const CatalogueNames &catalogue);

// The level each level variant is met in (see assignVariantLevels), given
// the parts of each level by id: their scales, start and trigger areas.
std::map<std::string, std::string>
variantLevels(const EraMenus &menus, const std::vector<LevelPlan> &plans,
              const std::map<std::string, std::vector<PartShape>> &parts);

// Writes every plan's multi-level file and parts. Needs the level art
// registered.
LevelHunters writeLevelSet(Content &content, const CatalogueNames &catalogue);

} // namespace contentgen
