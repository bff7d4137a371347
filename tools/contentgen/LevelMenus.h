#pragma once
// What the levels of each era may hold, by the rules of the catalogue's
// kinds: the meals that leave the goo alive, the runners, the dangers that
// hunt, shoot at or eat a smaller goo, and the rivals that eat the meals;
// and the level each level variant's name is made for.
#include <algorithm>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace contentgen {

struct CatalogueNames;
enum class Era;

// The era of a level variant: by the level its name ends in ("rat_lab1",
// "simon_labfarattack", "brain_watch1") or, for the few named after no
// level, by a table. False for a base or a prop.
bool eraOfVariant(const std::string &name, Era &era);

// The level a variant's name is made for, among the level ids: "lab1" to
// "lab3" are the lab's own; "dino2" is the era's second part level, and a
// number past the era's part levels its full level, which gathers the era;
// the brain of "watch1" watches over the brain's level. Empty for a
// variant named after no level.
std::string levelOfVariant(const std::string &name, const std::set<std::string> &ids);

// A level as the level variants are shared out over it: whether it is
// one of the era's map levels (played by one, not a bonus) or its full
// level, whether it is made for rivals that eat its meals, and whether its
// sizes hold a variant at its true size in the role its rules give it.
struct VariantHome {
  std::string id;
  Era era;
  bool map = false, full = false, rivals = false;
  std::function<bool(const std::string &)> holds;
};

// The level each level variant is met in. As a rule the level its name is
// made for; where that level's sizes cannot hold it, a level of its own
// era whose sizes can: a map level first, then the full level, then any
// other, and of those the one that took fewest so far, the first in the
// list on a tie. A level made for rivals comes last: what comes from
// elsewhere would draw its rivals off the meals. Variants no level of
// their era holds are left out.
std::map<std::string, std::string> assignVariantLevels(const std::set<std::string> &variants,
                                                       const std::vector<VariantHome> &levels,
                                                       const std::set<std::string> &ids);

class EraMenus {
public:
  explicit EraMenus(const CatalogueNames &catalogue);
  struct Hunter {
    std::string name, displayKey;
    bool eatsGooDeadly;            // eats a smaller goo in deadly mode
    std::vector<std::string> eats; // types its rules eat
    bool eatsGoo = false;          // eats a smaller goo in every mode
    bool shoots = false;           // fires at the goo
    bool hunts = false;            // goes for a smaller goo
    double sight = 0;              // how near its food must lie for it to go for it; 0: it never does
    double sizeRatio = 8;          // it goes for nothing still smaller than its area by more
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
      bool own = levelOfVariant(h.name, ids) == levelId || levelId.find(kindWord(h.name)) != std::string::npos ||
                 rivalOfLevel(levelId) == h.name;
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
  // The level variants a level may place: those of an era.
  std::set<std::string> variants() const {
    std::set<std::string> out;
    Era era;
    for (const std::string &name : placeable())
      if (eraOfVariant(name, era))
        out.insert(name);
    return out;
  }

private:
  static const int kEras = 6;
  // The rival a level is made for where its name does not tell.
  static std::string rivalOfLevel(const std::string &levelId);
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

} // namespace contentgen
