#pragma once
// The names the entity catalogue asks the content for, read by building
// the catalogue once over no content at all: every cell, animation and
// string key it names is then reported missing. Also the definitions in
// build order, so each picture can be drawn as a figure of its kind.
#include <set>
#include <string>
#include <vector>

namespace contentgen {

struct CatalogueFigure {
  std::string name;    // definition name, e.g. "triceratops_base"
  int builder = 0;     // 1..5
  bool base = false;   // a base definition, not a variant
  bool picture = false; // a single-picture prop, sized like a base
  bool futurePerson = false; // a family of the future people, sized like a base
  std::string colour;  // "rrggbb" from its base colour, or empty
  std::string imageCell;
  std::vector<std::string> animations; // parts of its representations
  // What the level generator needs to place it fairly.
  bool filed = false;     // in the gallery, so the goo's meals count
  bool hurtsGoo = false;  // may eat, bite, chase or shoot at the goo, or blow up on it
  bool flees = false;     // runs from a goo larger than itself
  bool isStatic = false;
  bool shortLived = false; // a projectile or other thing with a lifetime
  bool isPlayer = false;
  bool gooCannotEat = false; // the goo's own rules keep it off the menu
  // What a level's composition needs of its dangers.
  bool huntsSmallerGoo = false;   // an attack controller goes for a smaller goo
  bool eatsSmallerGoo = false;    // eats a smaller goo in every mode
  bool eatsSmallerGooDeadly = false; // eats a smaller goo in deadly mode
  bool shoots = false;            // fires projectiles at the goo
  std::string displayKey;         // its own or its base's
  int galleryIndex = -1;          // the gallery kind it stands for, or -1
  std::string typeName;           // the type its rules are matched by
  std::vector<std::string> eats;  // the types its own rules name to eat
  double foodSight = 0;           // how near its food must come for it to go for it; 0: it never does
  double sizeRatio = 8;           // it goes for nothing still that is smaller than its area by more
};

struct CatalogueNames {
  std::set<std::string> cells, animations, texts;
  std::vector<CatalogueFigure> figures;
};

// Builds the catalogue in this process and forgets it again.
CatalogueNames readCatalogueNames();

} // namespace contentgen
