#pragma once
// The layout of one level part: its floor, walls and props, the goo
// starts, a loop path with its riders, the ladder of the era's kinds from
// just below the goo's start up past the trigger with the era's dangers
// on it, the rivals of a level made for them and the variants named for
// the level; with estimates of a steady player's and the level bot's time.
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace contentgen {

class Content;
class EraMenus;
struct LevelPlan;

// A goo starts every part at this area and grows by this share of what it
// eats; neighbouring rungs of a part's ladder differ by this ratio of area.
extern const double kStartArea;
extern const double kGrowthRate;
extern const double kRungStep;

// A roughly round thing of that area reaches this far from its centre.
double reach(double area);

// A hash of a name that seeds what is chosen for it, the same every run.
uint32_t nameHash(const std::string &text);

struct PartShape {
  std::string name;
  double startArea, triggerArea, metersPerPixel;
  double halfW, halfH;
  // How much wider than the ladder needs the room is: the meals lie that
  // much further apart, so the part takes longer.
  double spacing = 1;
};

// The area a part of that shape gives a level variant met in its level:
// its true size within the part's sizes, in the role its rules give it;
// 0 where the part's sizes cannot hold it. ids are the level table's.
double variantArea(const EraMenus &menus, const LevelPlan &plan, const PartShape &shape,
                   const std::set<std::string> &ids, const std::string &name);

class PartLayout {
public:
  // assigned are the level variants met in the level, and placed collects
  // those its parts place (each once); ids are the level table's.
  PartLayout(Content &content, const EraMenus &menus, const LevelPlan &plan, const PartShape &shape,
             const std::vector<std::string> &assigned, std::set<std::string> &placed,
             const std::set<std::string> &ids);
  ~PartLayout();
  PartLayout(const PartLayout &) = delete;
  PartLayout &operator=(const PartLayout &) = delete;

  // Lays out the part; the seconds a steady player needs to reach its
  // trigger, or a negative number when the food runs out on the way.
  double build();
  // The seconds the steering bot takes to the trigger, by its own way of
  // choosing: the nearest meal, bigger mouthfuls counting as nearer.
  double botSeconds() const;
  // Display keys of the hunters, of the eaters of a goo and of the meals
  // by the starts that a fresh goo can eat.
  const std::vector<std::string> &hunterKeys() const;
  const std::vector<std::string> &eaterKeys() const;
  const std::vector<std::string> &firstMealKeys() const;
  void write();

private:
  class Writer;
  std::unique_ptr<Writer> writer_;
};

} // namespace contentgen
