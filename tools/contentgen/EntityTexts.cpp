/*
 * Makes the English text for a catalogue key, from a table of fixed names where one is listed and
 * otherwise by a spelling rule. The rule drops one known ending, turns underscores into spaces and
 * capitalises each word. Any key gets some text, so a new one needs a table entry only when the
 * rule reads badly.
 */
#include "tools/contentgen/EntityTexts.h"

#include <cctype>
#include <map>

namespace contentgen {

namespace {

// Display keys whose words run together or carry a number read as a
// player would say them.
const std::map<std::string, std::string> &namedKeys() {
  // Built on the first call and kept for the rest of the run; callers share it by reference. An
  // entry is needed where the rule cannot find the words or their order: it would make
  // "hotplate_disp" into "Hotplate", "house_1_disp" into "House 1" and "leaf_maple_disp" into
  // "Leaf Maple". Keys are written in full, ending included.
  static const std::map<std::string, std::string> names = {
      {"amphorae_disp", "Amphora"},
      {"ballistabolt_disp", "Ballista Bolt"},
      {"blackhole_disp", "Black Hole"},
      {"bunsen_disp", "Bunsen Burner"},
      {"canopicjar_disp", "Canopic Jar"},
      {"creditchip_disp", "Credit Chip"},
      {"deathmask_disp", "Death Mask"},
      {"earings_disp", "Earrings"},
      {"egyptnoblewoman_disp", "Egyptian Noblewoman"},
      {"egyptsoldier_disp", "Egyptian Soldier"},
      {"egyptworker_disp", "Egyptian Worker"},
      {"fabricspace_disp", "Fabric of Space"},
      {"fusioncell_disp", "Fusion Cell"},
      {"futurebuilding1_disp", "Glass Dome"},
      {"futurebuilding2_disp", "Landing Pad Tower"},
      {"futureperson_disp", "Future Person"},
      {"galacticcore_disp", "Galactic Core"},
      {"galacticdust_disp", "Galactic Dust"},
      {"galacticturtle_disp", "Galactic Turtle"},
      {"galaxycluster_disp", "Cluster of Galaxies"},
      {"galaxyelliptical_disp", "Elliptical Galaxy"},
      {"galaxygroup_disp", "Group of Galaxies"},
      {"galaxyspiral_disp", "Spiral Galaxy"},
      {"hippo_baby_disp", "Baby Hippo"},
      {"horse_baby_disp", "Foal"},
      {"hotplate_disp", "Hot Plate"},
      {"house_1_disp", "Small House"},
      {"house_2_disp", "Large House"},
      {"hovercar_disp", "Hover Car"},
      {"hoverguy_disp", "Hover Guy"},
      {"japan_big_house_disp", "Large Japanese House"},
      {"japan_small_house_disp", "Small Japanese House"},
      {"japanfish_disp", "Koi"},
      {"japanmonster_disp", "Giant Monster"},
      {"labrat_disp", "Lab Rat"},
      {"laserbolt_disp", "Laser Bolt"},
      {"leaf_maple_disp", "Maple Leaf"},
      {"oillamp_disp", "Oil Lamp"},
      {"palmtree_disp", "Palm Tree"},
      {"petridish_disp", "Petri Dish"},
      {"raygun_disp", "Ray Gun"},
      {"redgiant_disp", "Red Giant"},
      {"romanfish_disp", "Roman Fish"},
      {"romanglad_disp", "Gladiator"},
      {"romanman_disp", "Roman Man"},
      {"romansoldier_disp", "Roman Soldier"},
      {"romanstatue1_disp", "Marble Statue"},
      {"romanstatue2_disp", "Bronze Statue"},
      {"romanwoman_disp", "Roman Woman"},
      {"scientist_old_disp", "Old Scientist"},
      {"scientist_young_disp", "Young Scientist"},
      {"scientistbrain_disp", "Scientist's Brain"},
      {"seti_disp", "Figure of Seti"},
      {"sheddedskin_disp", "Shed Skin"},
      {"solarpanel_disp", "Solar Panel"},
      {"spacestation_disp", "Space Station"},
      {"starcluster_disp", "Star Cluster"},
      {"statue1_disp", "Pharaoh Statue"},
      {"statue2_disp", "Great Statue"},
      {"stoneblock_disp", "Stone Block"},
      {"super_cluster_disp", "Supercluster"},
      {"testtube_disp", "Test Tube"},
      {"timemachine_disp", "Time Machine"},
      {"tree_birch_disp", "Birch Tree"},
      {"tree_maple_disp", "Maple Tree"},
      {"tree_oak_disp", "Oak Tree"},
      {"tree_redwood_disp", "Redwood Tree"},
      {"ufo_disp", "UFO"},
      {"writingpad_disp", "Writing Pad"},
  };
  return names;
}

} // namespace

// "tyrannosaurus_disp" -> "Tyrannosaurus"; other keys read the same way.
std::string englishFor(const std::string &key) {
  // The lookup comes before the ending is cut and must match exactly: "ufo_disp" gives "UFO", but
  // a bare "ufo" goes through the rule and gives "Ufo".
  auto named = namedKeys().find(key);
  if (named != namedKeys().end())
    return named->second;
  std::string words = key;
  // None of these is the tail of another, so their order does not matter. A new ending that broke
  // this would have to stand before the shorter one.
  static const char *const kSuffixes[] = {"_disp", "_cat", "_title", "_name"};
  for (const char *s : kSuffixes) {
    const std::string suffix = s;
    // The size must be strictly larger: that keeps the subtraction from wrapping below zero on
    // short keys, and a key that is nothing but an ending is not cut to an empty text.
    if (words.size() > suffix.size() &&
        words.compare(words.size() - suffix.size(), suffix.size(), suffix) == 0) {
      words.erase(words.size() - suffix.size());
      // Only one ending is removed, so "roman_cat_disp" keeps its middle word and reads "Roman
      // Cat".
      break;
    }
  }
  // Starts as true so that the first letter is capitalised without a space before it.
  bool start = true;
  // The letters are changed in place: "sea_turtle" becomes "Sea Turtle". The cast to unsigned char
  // is needed because toupper is undefined for negative values other than EOF.
  for (char &ch : words) {
    if (ch == '_')
      ch = ' ';
    else if (start)
      ch = char(std::toupper((unsigned char)ch));
    // Tested after the underscore has become a space, so underscores and real spaces both begin a
    // new word. A digit uses up the start: "house_3b" reads "House 3b".
    start = ch == ' ';
  }
  return words;
}

} // namespace contentgen
