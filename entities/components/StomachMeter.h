#pragma once
// How much an entity has eaten lately. Eating far more than its own size
// in a short while makes the owner's sound set play its yum sound, at most
// once in 10 s; the content drains steadily.
class ElementEntity;

class StomachMeter {
public:
  void add(const ElementEntity &victim);
  // Once per tick of the owner.
  void update(ElementEntity &owner);

  double getContent() const { return content; }
  double getSinceBurp() const { return sinceBurp; }

private:
  double content = 0.0;
  double sinceBurp = 1000.0;
};
