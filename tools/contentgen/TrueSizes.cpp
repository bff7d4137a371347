#include "tools/contentgen/TrueSizes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <regex>
#include <unordered_map>

namespace contentgen {

const double kSizeTolerance = 2.0;

namespace {

// Typical lengths in metres: an animal nose to tail, a thing across its
// longest side, a heavenly body across.
const std::map<std::string, double> &sizeTable() {
  static const std::map<std::string, double> table = {
      // the laboratory
      {"candy_red", 0.015}, {"chalk", 0.08}, {"battery", 0.05}, {"eyedropper", 0.1}, {"petridish", 0.09},
      {"testtube1", 0.15}, {"calliper", 0.2}, {"flask", 0.2}, {"bunsen", 0.18}, {"hotplate", 0.3},
      {"microscope", 0.4}, {"oscilloscope", 0.5}, {"timemachine", 2.0}, {"frog", 0.08}, {"rat", 0.25},
      {"simon", 0.5}, {"scientist_old", 1.75}, {"scientist_young", 1.75},
      // the dinosaurs' world
      {"pebble1", 0.02}, {"mushroom1", 0.05}, {"mushroom3", 0.08}, {"egg1", 0.3}, {"twig", 0.3}, {"lily1", 0.3},
      {"rock1", 0.5}, {"bone1", 0.4}, {"fern1", 0.8}, {"bone2", 0.8}, {"stick", 1.0}, {"rock2", 1.0},
      {"bone3", 1.2}, {"bone4", 1.5}, {"bone5", 2.0}, {"magnolia", 2.0}, {"boulder1", 2.5}, {"boulder2", 4.0},
      {"aphid", 0.003}, {"ant", 0.005}, {"termite", 0.006}, {"larva", 0.02}, {"snail", 0.03},
      {"grasshopper", 0.05}, {"locust", 0.06}, {"butterfly1", 0.08}, {"butterfly2", 0.08}, {"dragonfly", 0.1},
      {"worm", 0.1}, {"alphadon", 0.3}, {"cimolestes", 0.45}, {"agomphus", 0.5}, {"bambiraptor", 1.0},
      {"oryctodromeus", 2.1}, {"stegoceras", 2.2}, {"troodon", 2.4}, {"stygimoloch", 3.0},
      {"struthiomimus", 4.0}, {"nanotyrannus", 5.0}, {"nothronychus", 5.0}, {"styracosaurus", 5.5},
      {"euoplocephalus", 6.0}, {"pachyrhinosaurus", 7.0}, {"triceratops", 9.0}, {"albertosaurus", 9.0},
      {"maiasaura", 9.0}, {"corythosaurus", 9.0}, {"parasaurolophus", 10.0}, {"deinosuchus", 10.0},
      {"tyrannosaurus", 12.0}, {"alamosaurus", 26.0},
      // Egypt
      {"ring", 0.02}, {"earings", 0.03}, {"bracelet", 0.07}, {"natron", 0.1}, {"uraeus", 0.15},
      {"oillamp", 0.15}, {"necklace", 0.2}, {"seti", 0.3}, {"canopicjar1", 0.4}, {"canopicjar2", 0.4},
      {"deathmask", 0.5}, {"crook", 1.0}, {"flail", 1.0}, {"linen", 1.5}, {"table", 1.5}, {"stoneblock1", 1.5},
      {"staff", 1.6}, {"mummy", 1.7}, {"spear", 2.0}, {"coffin", 2.0}, {"sarcophagus", 2.8}, {"statue1", 3.0},
      {"statue2", 5.0}, {"palmtree", 12.0}, {"sphinx", 73.0}, {"pyramid", 140.0}, {"scarab", 0.03},
      {"mau_kitten", 0.25}, {"mau", 0.5}, {"jackal", 0.9}, {"horse_baby", 1.2}, {"egypt_peasant", 1.7},
      {"egypt_noble", 1.7}, {"egypt_soldier", 1.7}, {"cobra", 2.0}, {"horse", 2.2}, {"watusi", 2.5},
      {"hippo", 4.0}, {"croc", 4.5},
      // Rome
      {"raisin", 0.012}, {"green_grape", 0.02}, {"purple_grape", 0.02}, {"green_olive", 0.025},
      {"purple_olive", 0.025}, {"oyster", 0.08}, {"goblet", 0.15}, {"bread", 0.25}, {"romanfish", 0.3},
      {"amphorae", 1.0}, {"romanstatue1", 2.0}, {"romanstatue2", 2.5}, {"house_1", 8.0}, {"house_2", 10.0},
      {"temple", 30.0}, {"romanhouses", 40.0}, {"roman_woman", 1.6}, {"roman_man", 1.7}, {"roman_glad", 1.75},
      {"roman_soldier", 1.75}, {"lion", 2.5}, {"ballista", 5.0},
      // Japan
      {"rice", 0.005}, {"cherry_blossom", 0.04}, {"teapot", 0.15}, {"tanto", 0.3}, {"japanfish", 0.4},
      {"wakizashi", 0.6}, {"katana", 1.0}, {"buddha_statue_1", 2.0}, {"buddha_statue_2", 4.0},
      {"japan_small_house", 6.0}, {"japan_big_house", 15.0}, {"mouse", 0.08}, {"ninja", 1.7}, {"samurai", 1.7},
      {"japanmonster", 30.0},
      // the future, from the microbes to the clusters of galaxies
      {"bacteria1", 2e-6}, {"bacteria2", 4e-6}, {"bacteria3", 8e-6}, {"nanobot", 6e-6}, {"pollen1", 3e-5},
      {"pollen2", 5e-5}, {"amoeba1", 1e-4}, {"brain", 0.15}, {"vacuum", 0.35},
      {"hoverguy", 1.8}, {"hovercar", 4.5}, {"ufo", 20.0}, {"spacestation", 100.0}, {"asteroid1", 1e3},
      {"asteroid2", 5e3}, {"moon", 3.47e6}, {"mercury", 4.88e6}, {"mars", 6.78e6}, {"venus", 1.21e7},
      {"earth", 1.27e7}, {"neptune", 4.95e7}, {"uranus", 5.1e7}, {"saturn", 1.16e8}, {"jupiter", 1.4e8},
      {"hippo_baby", 1.5}, {"future_tank", 7.0}, {"shuttlecraft", 30.0}, {"future_person_white", 1.7},
      {"future_person_greyalien", 1.4}, {"future_person_blue", 1.7}, {"future_person_green", 1.7},
  };
  return table;
}

// Kinds whose members differ in size by more than the tolerance: the
// smallest and the largest of the kind that are still common, in metres.
// A nebula is a planetary shell or a cloud of star birth, an elliptical
// galaxy a dwarf or a giant, a group of galaxies a compact knot or a loose
// cloud.
const std::map<std::string, SizeRange> &rangeTable() {
  static const std::map<std::string, SizeRange> table = {
      {"nebula1", {1e16, 1e18}},         {"nebula2", {3e16, 3e18}},
      {"starcluster", {1e17, 3e18}},     {"galaxyelliptical", {1e19, 1e22}},
      {"galaxyspiral", {3e20, 2e21}},    {"galaxygroup", {3e21, 1e23}},
      {"galaxycluster", {3e22, 3e23}},   {"supercluster", {3e23, 5e24}},
      // grey goo, as large as what it has eaten
      {"goo_enemy", {1e-7, 1e25}},
  };
  return table;
}

} // namespace

namespace {

bool sizesOf(const std::string &name, SizeRange *out) {
  auto range = rangeTable().find(name);
  if (range != rangeTable().end()) {
    *out = range->second;
    return true;
  }
  auto it = sizeTable().find(name);
  if (it == sizeTable().end())
    return false;
  *out = {it->second, it->second};
  return true;
}

} // namespace

namespace {

SizeRange lookUpSizeRange(const std::string &kind) {
  SizeRange sizes{0, 0};
  if (sizesOf(kind, &sizes))
    return sizes;
  // A variant: the kind it is named after ("rat_lab1", "simon_labfarattack",
  // "brain_watch1"), or before its role ("hovercar_float1") or number
  // ("future_tank_1").
  static const std::regex variant("_(lab|dino|egypt|rome|japan|future|watch)[a-z]*[0-9]*$");
  static const std::regex role("_[a-z]+[0-9]+$");
  static const std::regex number("_?[0-9]+$");
  for (const std::regex *suffix : {&variant, &role, &number})
    if (sizesOf(std::regex_replace(kind, *suffix, ""), &sizes))
      return sizes;
  return sizes;
}

} // namespace

// The level layouts ask for the same few hundred kinds millions of times.
SizeRange trueSizeRange(const std::string &kind) {
  static std::mutex guard;
  static std::unordered_map<std::string, SizeRange> known;
  std::lock_guard<std::mutex> lock(guard);
  auto found = known.find(kind);
  if (found == known.end())
    found = known.emplace(kind, lookUpSizeRange(kind)).first;
  return found->second;
}

double trueSize(const std::string &kind) {
  const SizeRange range = trueSizeRange(kind);
  return std::sqrt(range.smallest * range.largest);
}

double lengthOfArea(double area, double metersPerUnit) { return 2 * std::sqrt(area / M_PI) * metersPerUnit; }

double areaOfLength(double meters, double metersPerUnit) {
  const double units = meters / metersPerUnit;
  return M_PI * units * units / 4;
}

double sizeMismatch(const std::string &kind, double area, double metersPerUnit) {
  const SizeRange range = trueSizeRange(kind);
  if (range.smallest <= 0)
    return std::numeric_limits<double>::infinity();
  const double length = lengthOfArea(area, metersPerUnit);
  return std::max({1.0, length / range.largest, range.smallest / length});
}

bool fitsTrueSize(const std::string &kind, double area, double metersPerUnit) {
  return sizeMismatch(kind, area, metersPerUnit) <= kSizeTolerance;
}

} // namespace contentgen
