#pragma once
// Tints an entity with the colours of what it has just eaten: each meal
// flushes it toward the victim's colour in proportion to the victim's size,
// and the flush fades back to a neutral grey within 2.5 s. The entity copies
// the tint into its instance colour every tick.
#include <vector>

class ElementEntity;

struct TintEntry {
  double red = 0.0, green = 0.0, blue = 0.0;
  double weight = 0.0;
  // Seconds since the meal.
  double age = 0.0;
};

class EntityColourModifier {
public:
  virtual ~EntityColourModifier() = default;
  // The victim's drawn colour, weighted by three times its share of the
  // eater's area.
  virtual void addTint(const ElementEntity &eater, const ElementEntity &victim);
  // Ages the entries, drops those older than 2.5 s and mixes the rest in.
  virtual void update(ElementEntity &owner);
  // Takes over the other's tint and entries (a goo moving into the next
  // part of a level keeps its flush).
  void assign(const EntityColourModifier &other);

  double getRed() const { return red; }
  double getGreen() const { return green; }
  double getBlue() const { return blue; }
  const std::vector<TintEntry> &getEntries() const { return entries; }

  static constexpr double kRest = 0.7;

private:
  double red = kRest, green = kRest, blue = kRest;
  std::vector<TintEntry> entries;
};
